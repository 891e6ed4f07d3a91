# Read by cpack for each package it builds. A Debian package puts what the
# desktop reads under /usr, never /usr/local; the install script takes the
# folder from this variable.
set(ENV{TILLWISE_DESKTOP_PREFIX} "/usr")
