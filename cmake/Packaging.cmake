# Everything a Debian system expects of a desktop application besides the binary: the desktop
# entry, the icon at every size the hicolor theme knows, AppStream metadata, a manual page, the
# copyright and changelog; and the CPack settings that make them one .deb.

set(NOTELARK_ID io.github.notelark.Notelark)
set(NOTELARK_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

# PNG icons rendered from the one SVG, so they never drift from it.
set(icon_svg ${CMAKE_SOURCE_DIR}/resources/${NOTELARK_ID}.svg)
set(icon_pngs)
foreach(size IN LISTS NOTELARK_ICON_SIZES)
    set(png ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/${NOTELARK_ID}.png)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps
        COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --output=${png} ${icon_svg}
        DEPENDS ${icon_svg}
        COMMENT "Rendering the ${size}x${size} icon" VERBATIM)
    list(APPEND icon_pngs ${png})
endforeach()

# The manual page is made from --help and --version of the binary itself.
set(manpage ${CMAKE_BINARY_DIR}/man/notelark.1)
add_custom_command(OUTPUT ${manpage}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${HELP2MAN} --no-info --section=1 --name=sticky\ notes\ on\ the\ desktop
            --source=Notelark --version-string=notelark\ ${PROJECT_VERSION}
            --output=${manpage} $<TARGET_FILE:notelark>
    COMMAND ${GZIP} -9nf ${manpage}
    DEPENDS notelark
    COMMENT "Making the manual page from notelark --help" VERBATIM)

configure_file(${CMAKE_SOURCE_DIR}/resources/${NOTELARK_ID}.metainfo.xml
               ${CMAKE_BINARY_DIR}/${NOTELARK_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/doc/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)

add_custom_target(desktop_files ALL
    DEPENDS ${icon_pngs} ${manpage}.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)

install(FILES resources/${NOTELARK_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_BINARY_DIR}/${NOTELARK_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${manpage}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/notelark)

# Packing only installs what the build made; `make package` and the package test build first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME notelark)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Notelark developers <notelark@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sticky notes for the desktop, saved automatically")
# CPack puts the summary on the first line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Notelark puts sticky notes on the desktop. Every note is a small window of
 its own, in one of ten colours, with its own font and text colour, saved
 within two seconds of every change. Notes fold to their title strip, stay
 above other windows when asked, and are found again by their text. Notelark
 can start at login and takes commands from the shell (notelark --help).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/notelark/notelark)
# The libraries come from the binary; Qt's display plugins are loaded at run time, so no tool
# can see them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Spelling is checked only where a dictionary of the desktop's language is installed.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hunspell-en-us | hunspell-dictionary")
include(CPack)
