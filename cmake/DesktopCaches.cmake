# Included at install and at uninstall time: brings the desktop's caches of a share folder up to
# date with the entries and icons in it, so that menus and "Open with" see an installed entry at
# once and name a removed one no longer. Each tool is used where it is installed; a failing one
# leaves the cache as it was and is reported, since the program itself is installed either way.

# The cache that names each type's programs (mimeinfo.cache) of `folder`/applications.
function(bytetune_refresh_desktop_entries folder)
  find_program(update_desktop_database update-desktop-database)
  if(update_desktop_database AND IS_DIRECTORY "${folder}")
    execute_process(COMMAND ${update_desktop_database} -q "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(WARNING "update-desktop-database ${folder} failed; menus may show the old entries")
    endif()
  endif()
endfunction()

# The icon cache of the theme folder `folder` (share/icons/hicolor), where the theme has its index
# or a cache already: a folder without either is read icon by icon, and a cache made there would
# go stale when the next program installs an icon without one.
function(bytetune_refresh_icon_cache folder)
  find_program(gtk_update_icon_cache gtk-update-icon-cache)
  if(gtk_update_icon_cache AND (EXISTS "${folder}/index.theme" OR EXISTS "${folder}/icon-theme.cache"))
    execute_process(COMMAND ${gtk_update_icon_cache} -q -f -t "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(WARNING "gtk-update-icon-cache ${folder} failed; menus may show the old icon")
    endif()
  endif()
endfunction()
