# tillwise_add_test(<name> SOURCES <files...> [LIBS <targets...>] [ENVIRONMENT <VAR=value...>])
# Builds one Qt Test executable and registers it with CTest. Every test runs
# offscreen with a pinned locale, so dates, times and fonts do not depend on
# the machine that runs it.
function(tillwise_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;TILLWISE_BUILD_DIR=${CMAKE_BINARY_DIR};TILLWISE_RESOURCES_DIR=${TILLWISE_RESOURCES_DIR};${T_ENVIRONMENT}"
        TIMEOUT 300)
endfunction()
