# What `cmake --install` puts under the prefix: the program folder lib/bytetune holding the
# program, a link to it in bin, bytetune-render, the desktop entry, the icons, the AppStream
# metainfo and the manual page. `cmake --build BUILD --target uninstall` removes exactly the
# files the last install wrote; the user's files in the program folder stay.
# lib/ itself, not the multiarch library folder: the folder holds a program, not libraries.
set(BYTETUNE_PROGRAM_FOLDER lib/bytetune)
set(BYTETUNE_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)

install(TARGETS bytetune RUNTIME DESTINATION ${BYTETUNE_PROGRAM_FOLDER})
install(TARGETS bytetune-render RUNTIME DESTINATION bin)
# A relative link, so that the installed tree can be moved as a whole (DESTDIR, packaging).
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/bytetune\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  message(STATUS \"Installing: \${link}\")
  file(CREATE_LINK \"../${BYTETUNE_PROGRAM_FOLDER}/bytetune\" \"\${link}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
")

install(FILES ${BYTETUNE_DESKTOP_DIR}/org.bytetune.Bytetune.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BYTETUNE_DESKTOP_DIR}/org.bytetune.Bytetune.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BYTETUNE_DESKTOP_DIR}/icons/bytetune.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES ${BYTETUNE_DESKTOP_DIR}/icons/${size}/bytetune.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${BYTETUNE_DESKTOP_DIR}/bytetune-render.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake ${CMAKE_BINARY_DIR}/install_manifest.txt
  COMMENT "Removing the files of the last install")
