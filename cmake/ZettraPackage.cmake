# The desktop's part of the installation (launcher, file type, icons, AppStream data, manual pages,
# bash completion, copyright) and the Debian package built from it by CPack (scripts/package).
include(GNUInstallDirs)

set(ZETTRA_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/resources/desktop)

install(FILES ${ZETTRA_DESKTOP_DIR}/zettra-reader.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZETTRA_DESKTOP_DIR}/zettra-reader.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${ZETTRA_DESKTOP_DIR}/io.zettra.Reader.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZETTRA_DESKTOP_DIR}/completion/zettra-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${ZETTRA_DESKTOP_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zettra-reader)

# Icons of the program and of its file type, drawn in SVG and rendered to the sizes of the hicolor theme
# (resources/desktop/icons/render).
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${ZETTRA_DESKTOP_DIR}/icons/${size}x${size}/zettra-reader.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    install(FILES ${ZETTRA_DESKTOP_DIR}/icons/${size}x${size}/application-x-zettra-database.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes)
endforeach()
install(FILES ${ZETTRA_DESKTOP_DIR}/icons/zettra-reader.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${ZETTRA_DESKTOP_DIR}/icons/application-x-zettra-database.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes)

# Manual pages, compressed as Debian keeps them (no name or time in the gzip header, so that the package
# is the same from build to build).
find_program(ZETTRA_GZIP gzip REQUIRED)
set(manuals)
foreach(page zettra-reader.1 zettra-cli.1)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
        COMMAND ${ZETTRA_GZIP} -9 -n -c ${ZETTRA_DESKTOP_DIR}/man/${page} > ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz
        DEPENDS ${ZETTRA_DESKTOP_DIR}/man/${page}
        VERBATIM)
    list(APPEND manuals ${CMAKE_CURRENT_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(zettra_manuals ALL DEPENDS ${manuals} ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's change log, in Debian's format and compressed likewise; its newest entry names the
# project's version.
file(STRINGS ${ZETTRA_DESKTOP_DIR}/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^zettra-reader \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "resources/desktop/changelog: the newest entry is not version ${PROJECT_VERSION}")
endif()
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${ZETTRA_GZIP} -9 -n -c ${ZETTRA_DESKTOP_DIR}/changelog > ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    DEPENDS ${ZETTRA_DESKTOP_DIR}/changelog
    VERBATIM)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zettra-reader)

# The Debian package: zettra-reader_<version>_<arch>.deb, its library dependencies computed from the
# programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zettra-reader)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TALU")
set(CPACK_PACKAGE_CONTACT "Zettra <${ZETTRA_SUPPORT_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "read-only viewer for Zettra card databases")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zettra <${ZETTRA_SUPPORT_MAIL}>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZETTRA_URL_HOME})
# The lines below the summary line; CPack indents them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Zettra Reader opens card databases (*.zdb, Jet 4.0 files) and shows
their folder tree, folder list, cards and attachments, and prints cards. It
never writes to a database. The command-line program zettra-cli reads the same
databases for scripts.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins are loaded at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
