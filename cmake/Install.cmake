# Installs the program like any desktop program: the binary, a desktop entry,
# the icon in the hicolor theme and AppStream metainfo, all named after one
# reverse-DNS id; then the .deb (cmake/Package.cmake).
include(GNUInstallDirs)

set(VELMORAN_HOMEPAGE "https://velmoran-sylphade.example/")

# First of all the install rules: the folders this install will make, noted
# for its undo (cmake/InstallFolders.cmake). Each folder a rule below
# installs into is in this list.
set(_install_folders ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBEXECDIR}/velmoran
    ${CMAKE_INSTALL_DATADIR}/applications ${CMAKE_INSTALL_DATADIR}/metainfo
    ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps ${CMAKE_INSTALL_MANDIR}/man1
    ${CMAKE_INSTALL_DOCDIR})
foreach(size ${VELMORAN_ICON_SIZES})
  list(APPEND _install_folders ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(CODE "set(VELMORAN_INSTALL_FOLDERS \"${_install_folders}\")
  set(VELMORAN_FOLDER_LIST \"${PROJECT_BINARY_DIR}/install_folders.txt\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallFolders.cmake)

# The program, and velmoran-read for the group that receives its files.
install(TARGETS velmoran velmoran-read RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The saved-file notice's helper: started by the program, not by people.
install(TARGETS velmoran-notice RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/velmoran)
# A stripped install (the package's) also drops the compilers' version notes.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${CMAKE_INSTALL_BINDIR}/velmoran ${CMAKE_INSTALL_BINDIR}/velmoran-read
                    ${CMAKE_INSTALL_LIBEXECDIR}/velmoran/velmoran-notice)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

configure_file(${PROJECT_SOURCE_DIR}/packaging/velmoran.desktop.in
               ${PROJECT_BINARY_DIR}/packaging/${VELMORAN_APP_ID}.desktop @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/velmoran.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${VELMORAN_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VELMORAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VELMORAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The same pictures the program carries for its window icon.
foreach(size ${VELMORAN_ICON_SIZES})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/velmoran-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VELMORAN_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icon/velmoran.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORAN_APP_ID}.svg)

# The manual pages, the changelog and the licence in Debian's machine-readable
# copyright format; the first two compressed as Debian has them (-n: no name
# or time stamp in the header, so that the same source gives the same bytes).
foreach(page velmoran velmoran-read)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/${page}.1.in
                 ${PROJECT_BINARY_DIR}/packaging/${page}.1 @ONLY)
endforeach()
set(_compressed_docs)
foreach(doc IN ITEMS ${PROJECT_BINARY_DIR}/packaging/velmoran.1 ${PROJECT_BINARY_DIR}/packaging/velmoran-read.1
                     ${PROJECT_SOURCE_DIR}/packaging/changelog)
  get_filename_component(_name ${doc} NAME)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${_name}.gz
                     COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${doc} ${PROJECT_BINARY_DIR}/packaging/${_name}.gz
                     DEPENDS ${doc} VERBATIM)
  list(APPEND _compressed_docs ${PROJECT_BINARY_DIR}/packaging/${_name}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${_compressed_docs})
install(FILES ${PROJECT_BINARY_DIR}/packaging/velmoran.1.gz ${PROJECT_BINARY_DIR}/packaging/velmoran-read.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Everything the package holds, and nothing more: what a second build for the
# reproducibility check builds.
add_custom_target(package_contents)
add_dependencies(package_contents velmoran velmoran-read velmoran-notice compressed_docs)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
