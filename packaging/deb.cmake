# The Debian package slivver_<version>-1_<arch>.deb, built by scripts/package with
# cpack -G DEB over a Release build installed below /usr.

# What Debian asks of every package and CPack does not add: the copyright file and the
# Debian changelog, compressed with gzip -9n (no name or time stamp in the header).
set(deb_changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${deb_changelog}
  COMMAND sh -c "gzip -9n -c \"$1\" >\"$2\"" sh
          ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.Debian ${deb_changelog}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.Debian
  VERBATIM)
add_custom_target(slivver_deb_changelog ALL DEPENDS ${deb_changelog})
# The folder is named after the package, not after the project (CMAKE_INSTALL_DOCDIR).
install(FILES packaging/copyright ${deb_changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/slivver)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME slivver)
set(CPACK_PACKAGE_VENDOR Velund)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velund <slivver@example.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.example.com/velund/slivver/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins (xcb for the window, offscreen without a display) at run time,
# so dpkg-shlibdeps cannot see them; the list it computes is added to this one.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Qt's own Swedish texts (file dialogs) when the program speaks Swedish.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The first line is the synopsis; CPack indents the rest as the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "desktop file splitter
Slivver cuts big files into numbered pieces that fit on removable media or
stay under a chosen size, and joins a series of pieces back into its big
file. Piece sizes come from a list of media sizes, from the free space of
the medium or from sizes typed for single pieces.

It can also write a batch file that rejoins the pieces on Windows without
Slivver, extract a byte range, append a series to an existing file, pause
for changing media, and split unattended from the command line. The window
speaks English and Swedish. In a terminal, slivver split, join, verify and
repair work without any window, with GNU-style options, pipes and completion
for bash, zsh and fish. PAR2 recovery files written beside the pieces rebuild
lost or damaged ones.")

include(CPack)
