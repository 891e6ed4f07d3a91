# cmake --install puts Tillwise in two places.
#
# 1. Under the install prefix (/opt/tillwise unless --prefix or
#    CMAKE_INSTALL_PREFIX says otherwise) the application package, laid out
#    exactly as in the build tree, so the program finds its pictures, sounds
#    and card store, and the teacher's TallyportKeyFile beside Tillwise.app,
#    the same way in both:
#
#      <prefix>/Tillwise.app/Contents/MacOS/Tillwise
#      <prefix>/Tillwise.app/Contents/PlugIns/libtillwise-devices.so
#      <prefix>/Tillwise.app/Contents/Resources/...
#      <prefix>/bin/tillwise          -> ../Tillwise.app/Contents/MacOS/Tillwise
#      <prefix>/bin/tillwise-listen   the score report listener
#      <prefix>/bin/tillwise-board    the teacher's class board
#      <prefix>/TallyportKeyFile      (optional; put there by the teacher)
#      <prefix>/share/tillwise/school-database/school-database.sh
#                                     sets up a school's PostgreSQL database
#                                     for the class boards, with the table
#                                     files it applies in postgresql/ beside it
#
# 2. Under the desktop prefix what lets the desktop find it: the commands on
#    the PATH (links to <prefix>/bin/<command>), the menu entries of Tillwise
#    and of the class board, the icons of both in the hicolor theme and the
#    AppStream data. The program
#    follows links to its own executable, so a link is all the command needs.
#    The desktop prefix is chosen when installing, in this order:
#      - TILLWISE_DESKTOP_PREFIX from the environment (the Debian package
#        sets /usr), or the cache variable of that name when not empty;
#      - /usr/local for the system-wide install into /opt/tillwise;
#      - otherwise the install prefix itself, so that a prefix of one's own
#        (--prefix ~/.local) gets everything and nothing lands outside it,
#        and no root is needed.
#
# Both work under DESTDIR, and installing again replaces what is there.
#
# Every target that is installed is also a dependency of the target
# tillwise_installable, which is what scripts/run.sh builds: the program and
# all cmake --install needs, without the tests. A new program joins through
# tillwise_install_command() (a command in <prefix>/bin, linked onto the
# desktop's PATH) or tillwise_installable_depends() (anything else).

set(TILLWISE_DESKTOP_PREFIX "" CACHE PATH
    "Where the tillwise command, menu entry, icons and AppStream data go; empty: /usr/local for the install into /opt/tillwise, else the install prefix")

add_custom_target(tillwise_installable)
macro(tillwise_installable_depends)
    add_dependencies(tillwise_installable ${ARGN})
endmacro()
set(TILLWISE_DESKTOP_COMMANDS "")
# Installs the executable target as <prefix>/bin/<target> (its file has the
# target's name) and links it onto the desktop's PATH with the others.
macro(tillwise_install_command target)
    install(TARGETS ${target} RUNTIME DESTINATION bin)
    list(APPEND TILLWISE_DESKTOP_COMMANDS ${target})
    tillwise_installable_depends(${target})
endmacro()

install(TARGETS Tillwise RUNTIME DESTINATION ${TILLWISE_INSTALL_EXECUTABLE_DIR})
# Sound, speech and printing, loaded by the program once its first window shows.
install(TARGETS tillwise_devices LIBRARY DESTINATION Tillwise.app/Contents/PlugIns)
# The pictures, sounds, help texts and card store are installed by the rules
# beside the ones that make them, in generators/; the program depends on them. The
# icons, the program's and the board's, are rendered by app_icons and installed
# with the menu entries.
tillwise_installable_depends(Tillwise tillwise_devices card_store media_files app_icons)

set(_tw_links "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${_tw_links}")
file(CREATE_LINK "../${TILLWISE_INSTALL_EXECUTABLE_DIR}/Tillwise" "${_tw_links}/tillwise" SYMBOLIC)
install(FILES "${_tw_links}/tillwise" DESTINATION bin)

list(APPEND TILLWISE_DESKTOP_COMMANDS tillwise)
tillwise_install_command(tillwise-listen)
# cmake --install fails on a program that was not built, so the board is
# built with everything else that is installed, run.sh's build included.
tillwise_install_command(tillwise-board)

# Each has a menu entry and AppStream data, made from the templates in
# packaging/linux (named by the command) under its id, with the version.
set(TILLWISE_DESKTOP_ENTRIES)
foreach(_tw_entry IN ITEMS "tillwise=${TILLWISE_APP_ID}" "tillwise-board=${TILLWISE_BOARD_APP_ID}")
    string(REPLACE "=" ";" _tw_entry "${_tw_entry}")
    list(GET _tw_entry 0 _tw_command)
    list(GET _tw_entry 1 _tw_id)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/${_tw_command}.desktop.in
                   ${CMAKE_BINARY_DIR}/packaging/${_tw_id}.desktop @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/linux/${_tw_command}.metainfo.xml.in
                   ${CMAKE_BINARY_DIR}/packaging/${_tw_id}.metainfo.xml @ONLY)
    list(APPEND TILLWISE_DESKTOP_ENTRIES ${_tw_id})
endforeach()

# For the school's IT person: the script that sets up the database in which
# the class boards of a school keep their reports, with the numbered table
# files it applies, which it finds in postgresql/ beside itself.
set(TILLWISE_INSTALL_SCHOOL_DATABASE_DIR "share/tillwise/school-database")
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/school-database.sh DESTINATION ${TILLWISE_INSTALL_SCHOOL_DATABASE_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/libs/reportstore/postgresql/
        DESTINATION ${TILLWISE_INSTALL_SCHOOL_DATABASE_DIR}/postgresql FILES_MATCHING PATTERN "*.sql")

configure_file(${CMAKE_CURRENT_LIST_DIR}/TillwiseInstallDesktop.cmake.in
               ${CMAKE_BINARY_DIR}/TillwiseInstallDesktop.cmake @ONLY)
install(SCRIPT ${CMAKE_BINARY_DIR}/TillwiseInstallDesktop.cmake)
