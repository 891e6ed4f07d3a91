# cpack -G DEB builds a Debian package of the installed layout: the
# application package under /opt/tillwise, the command, menu entry, icons
# and AppStream data under /usr.

set(CPACK_PACKAGE_NAME tillwise)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tillwise Learning")
set(CPACK_PACKAGE_CONTACT "Tillwise Learning <support@tillwise.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "coin drills for primary-school pupils")
set(CPACK_PACKAGE_DESCRIPTION
    "Tillwise helps primary-school pupils learn United States coins: which\n"
    "coins lie heads up or tails up, what they are worth, which of two amounts\n"
    "is larger, and adding and subtracting money, in rounds of ten questions\n"
    "with sounds, questions read aloud and a printed certificate.\n"
    "The teacher's class board shows the rounds of the classroom as they are\n"
    "played, keeps them, and prints a summary of the class.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)

# Installed with DESTDIR, so that the files outside the prefix (under /usr)
# land in the package too.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX "/opt/tillwise")
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/TillwisePackagingOptions.cmake")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.tillwise.example/")
# The Qt, libzip and C++ libraries the program links come from
# dpkg-shlibdeps; these it cannot see: the platform plugins that show the
# windows, the fonts the classic font names are mapped to, the SQLite
# driver the class board keeps its reports with (Qt loads it by name), and
# the SVG icon engine that draws the board's icon where no theme has it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2, fonts-dejavu-core, libqt6sql6-sqlite, libqt6svg6")
# The voice is loaded when the first question is read aloud; without it the
# program runs silently. speech-dispatcher's plugin lets the desktop's own
# voice speak instead.
# A school that keeps every board's reports in its PostgreSQL database needs
# Qt's driver for it (loaded by name, too); IT's script for that database
# runs psql.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libflite1, qt6-speech-speechd-plugin, libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "postgresql-client")

include(CPack)
