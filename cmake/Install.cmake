# What `cmake --install` puts under the prefix: the program folder lib/bytetune holding the
# program, a link to it in bin, bytetune-render, the desktop entry, the icons, the AppStream
# metainfo and the manual pages; then the desktop's caches of that prefix are brought up to
# date. `cmake --build BUILD --target uninstall` removes exactly the files the last install
# wrote and refreshes the caches again; the user's files in the program folder stay.
# lib/ itself, not the multiarch library folder: the folder holds a program, not libraries.
set(BYTETUNE_PROGRAM_FOLDER lib/bytetune)
set(BYTETUNE_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)

# The programs are installed stripped, as a package ships them; the build tree keeps its debug
# information.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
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

install(CODE "
  set(BYTETUNE_DESKTOP_ENTRY \"${BYTETUNE_DESKTOP_DIR}/org.bytetune.Bytetune.desktop\")
  set(BYTETUNE_DESKTOP_STAGE \"${CMAKE_BINARY_DIR}/desktop-entry/org.bytetune.Bytetune.desktop\")
  set(BYTETUNE_APPLICATIONS_DIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")
")
install(FILES ${BYTETUNE_DESKTOP_DIR}/org.bytetune.Bytetune.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BYTETUNE_DESKTOP_DIR}/icons/bytetune.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES ${BYTETUNE_DESKTOP_DIR}/icons/${size}/bytetune.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${BYTETUNE_DESKTOP_DIR}/bytetune.1 ${BYTETUNE_DESKTOP_DIR}/bytetune-render.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A staged install (DESTDIR, a package being built) leaves the caches to the package's own
# triggers, which run where the package is installed.
install(CODE "
  if(NOT DEFINED ENV{DESTDIR} OR \"\$ENV{DESTDIR}\" STREQUAL \"\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/DesktopCaches.cmake\")
    bytetune_refresh_desktop_entries(\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
    bytetune_refresh_icon_cache(\"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
  endif()
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake ${CMAKE_BINARY_DIR}/install_manifest.txt
  COMMENT "Removing the files of the last install")
