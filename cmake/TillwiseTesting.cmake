# In the sanitizer build every finding ends the test that made it, and leaks
# are reported except those inside the third-party libraries named in the
# suppressions file.
set(TILLWISE_SANITIZER_ENVIRONMENT "")
if(TILLWISE_SANITIZE)
    set(TILLWISE_SANITIZER_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()
# The same for a test that runs the real program's speech: the
# speech-dispatcher client, built without frame pointers, shows the frames its
# suppression matches only when allocation stacks are unwound in full.
set(TILLWISE_SANITIZER_FULL_UNWIND_ENVIRONMENT "")
if(TILLWISE_SANITIZE)
    set(TILLWISE_SANITIZER_FULL_UNWIND_ENVIRONMENT
        "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0"
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizer/lsan.supp"
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endif()

# tillwise_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENVIRONMENT <VAR=value...>]
#                   [PRIVATE_NETWORK])
# Builds one Qt Test executable and registers it with CTest. Every test runs
# offscreen with a pinned locale, so dates, times and fonts do not depend on
# the machine that runs it. A PRIVATE_NETWORK test runs inside a network
# namespace of its own with loopback as the only interface, so whatever it
# sends stays on this machine; where no namespace can be made it is skipped.
function(tillwise_add_test name)
    cmake_parse_arguments(T "PRIVATE_NETWORK" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test tw_testskipping ${T_LIBS})
    if(T_PRIVATE_NETWORK)
        add_test(NAME ${name} COMMAND sh ${PROJECT_SOURCE_DIR}/tests/run_in_netns.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77 LABELS network)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TILLWISE_BUILD_DIR=${CMAKE_BINARY_DIR};TILLWISE_RESOURCES_DIR=${TILLWISE_RESOURCES_DIR};${TILLWISE_SANITIZER_ENVIRONMENT};${T_ENVIRONMENT}"
        TIMEOUT 300)
endfunction()
