# Installs the program like any desktop program: the binary, a desktop entry,
# the icon in the hicolor theme and AppStream metainfo, all named after one
# reverse-DNS id; then the .deb (cmake/Package.cmake).
include(GNUInstallDirs)

# Our own id on a reserved .example domain. The program reports it as its
# desktop file name, so its window is matched to the menu entry.
set(VELMORAN_APP_ID "example.velmoran_sylphade.AppGenerator")
set(VELMORAN_HOMEPAGE "https://velmoran-sylphade.example/")
target_compile_definitions(velmoran PRIVATE VELMORAN_APP_ID="${VELMORAN_APP_ID}")

install(TARGETS velmoran RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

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

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
