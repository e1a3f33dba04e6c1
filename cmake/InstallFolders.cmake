# Run by `cmake --install` before it writes anything: notes in the build
# directory (install_folders.txt) each folder the install is about to make,
# deepest first, so that the undo removes those and never one that was
# there before. Folders noted by an earlier install into the same place that
# still exist stay noted. A staged install (DESTDIR, as the package's) notes
# nothing. Set by the install rules: VELMORAN_INSTALL_FOLDERS (the folders
# the files go into, relative to the prefix) and VELMORAN_FOLDER_LIST.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(made)
if(EXISTS "${VELMORAN_FOLDER_LIST}")
  file(STRINGS "${VELMORAN_FOLDER_LIST}" earlier)
  foreach(folder IN LISTS earlier)
    if(IS_DIRECTORY "${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()
foreach(relative IN LISTS VELMORAN_INSTALL_FOLDERS)
  set(folder "${CMAKE_INSTALL_PREFIX}/${relative}")
  while(NOT EXISTS "${folder}")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
# A folder sorts before everything inside it: reversed, the deepest come first.
list(SORT made)
list(REVERSE made)
list(JOIN made "\n" text)
if(made)
  string(APPEND text "\n")
endif()
file(WRITE "${VELMORAN_FOLDER_LIST}" "${text}")
