# cmake -P Uninstall.cmake MANIFEST: removes each file (or link) that the install listed in
# MANIFEST, and then those of its folders that are left empty, up to the prefix's own folders.
# Files that the program or the user made (the settings, the melody) are in no manifest and stay.
set(manifest ${CMAKE_ARGV3})
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "No install manifest at ${manifest}: nothing was installed from this build folder")
endif()
file(STRINGS "${manifest}" installed)
set(folders "")
foreach(path IN LISTS installed)
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
  get_filename_component(folder "${path}" DIRECTORY)
  list(APPEND folders "${folder}")
endforeach()
# Only the folders that belong to the program alone; shared ones such as bin or share/icons
# stay even when empty.
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
  if(folder MATCHES "/bytetune$" AND IS_DIRECTORY "${folder}")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(NOT left)
      message(STATUS "Removing: ${folder}")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
