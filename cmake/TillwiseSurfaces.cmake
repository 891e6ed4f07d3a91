# Every library offers its own headers, and only those, under the name of its
# folder ("cards/carddeck.h" for libs/cards): a folder of the build tree
# holding a link to each header the library lists. A file therefore sees the
# headers of its own library and of the libraries it links, and an include
# that crosses the layers without a link fails to compile instead of
# growing a dependency nobody declared.
function(tillwise_include_surface target)
    get_target_property(type ${target} TYPE)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_filename_component(room "${source_dir}" NAME)
    set(surface "${CMAKE_BINARY_DIR}/surfaces/${target}")
    # Built afresh at every configure, so a header removed from the list is
    # gone from the surface too.
    file(REMOVE_RECURSE "${surface}")
    file(MAKE_DIRECTORY "${surface}/${room}")
    foreach(source IN LISTS sources)
        if(source MATCHES "\\.h$")
            file(CREATE_LINK "${source_dir}/${source}" "${surface}/${room}/${source}" SYMBOLIC)
        endif()
    endforeach()
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${surface}")
    else()
        target_include_directories(${target} PUBLIC "${surface}")
    endif()
endfunction()
