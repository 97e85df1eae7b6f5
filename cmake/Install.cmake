# `make install`: the executable and its two model files in one application folder, a launcher
# on the PATH, and a desktop entry with its icon so that the viewer shows in the desktop's menu.
include(GNUInstallDirs)

if(TARGET lumivex3d)
  install(TARGETS lumivex3d RUNTIME DESTINATION lib/lumivex3d)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/models/Maya.O3D ${CMAKE_SOURCE_DIR}/models/C3PO.O3D
        DESTINATION lib/lumivex3d)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/lumivex3d.in DESTINATION ${CMAKE_INSTALL_BINDIR}
        RENAME lumivex3d)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumivex3d.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lumivex3d.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
