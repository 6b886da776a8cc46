# SPDX-License-Identifier: GPL-3.0-or-later
# cpack -G DEB: rerarize_<version>-1_<arch>.deb with both commands, their man
# pages and bash completion; the library dependencies are found by
# dpkg-shlibdeps. tools/package.sh builds it with Debian's hardening flags and
# RERARIZE_DEBIAN_DOCS on, which adds what Debian asks of every package in
# /usr/share/doc/rerarize: the machine-readable copyright file and the
# changelog, whose newest version must be the package's.
set(RERARIZE_PACKAGE_MAINTAINER "RERARIZE maintainers <maintainers@users.noreply.c-seed-6f6f3526.example>"
    CACHE STRING "Maintainer field of the Debian package")
option(RERARIZE_DEBIAN_DOCS "Install the copyright file and changelog of the Debian package" OFF)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rerarize)
set(CPACK_PACKAGE_CONTACT "${RERARIZE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "set-up program of the message door THE TOLVER")
# Each line goes into the control file behind a blank: under 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "rerarize edits the configuration TOLVER.CFG and the language files
TOLVERnn.LNG of THE TOLVER, a message-reader door for DOS bulletin-board
systems, full screen on any terminal of at least 80 x 25, and writes both
files byte for byte as the DOS door reads them. The companion command
tolver-text gives text views of both files, for translating language files
in a text editor and for checking a door directory.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_STRIP "${CMAKE_STRIP}")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/debian/strip.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RERARIZE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

if(RERARIZE_DEBIAN_DOCS)
  set(changelog ${CMAKE_SOURCE_DIR}/debian/changelog)
  file(STRINGS ${changelog} newest LIMIT_COUNT 1)
  set(version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
  if(NOT newest MATCHES "^rerarize \\(${version}\\) ")
    message(FATAL_ERROR "debian/changelog does not begin with version ${version}: ${newest}")
  endif()
  find_program(GZIP_PROGRAM gzip REQUIRED)
  set(gz ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${changelog} ${CMAKE_BINARY_DIR}/debian/changelog.Debian
    COMMAND ${GZIP_PROGRAM} -9 -n -f ${CMAKE_BINARY_DIR}/debian/changelog.Debian
    DEPENDS ${changelog} VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${gz})
  install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright ${gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
include(CPack)
