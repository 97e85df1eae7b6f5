# Where an installed Lumivex 3D keeps its files, as Linux desktops expect them: the program in
# bin/, its two models in share/lumivex3d/ (found from the program as ../share/lumivex3d), the
# menu entry, its icon in every size of the hicolor theme, the AppStream metadata, the point-file
# types the desktop offers it for, the manual page, and the changelog and copyright. `make install` and `make package` both follow these
# rules.
include(GNUInstallDirs)

set(LUMIVEX_ID org.lumivex.Lumivex3D)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(_docdir ${CMAKE_INSTALL_DATADIR}/doc/lumivex3d)

if(TARGET lumivex3d)
  install(TARGETS lumivex3d RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${CMAKE_SOURCE_DIR}/models/Maya.O3D ${CMAKE_SOURCE_DIR}/models/C3PO.O3D
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lumivex3d)

install(FILES ${_packaging}/${LUMIVEX_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_packaging}/${LUMIVEX_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_packaging}/mime/lumivex3d.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${_packaging}/lumivex3d.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 32 48 128 256)
  install(FILES ${_packaging}/icons/hicolor/${_size}x${_size}/apps/lumivex3d.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps)
endforeach()

# The manual page and the changelog go compressed, the way Debian keeps them: gzip -9n stores
# no name and no time, so the same source gives the same bytes at every build.
set(_compressed ${CMAKE_BINARY_DIR}/packaging)
foreach(_pair "docs/lumivex3d.1|lumivex3d.1.gz" "packaging/changelog|changelog.gz")
  string(REPLACE "|" ";" _pair "${_pair}")
  list(GET _pair 0 _source)
  list(GET _pair 1 _output)
  add_custom_command(
    OUTPUT ${_compressed}/${_output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_compressed}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${CMAKE_SOURCE_DIR}/${_source} ${_compressed}/${_output}
    DEPENDS ${CMAKE_SOURCE_DIR}/${_source}
    COMMENT "Compressing ${_source}"
    VERBATIM)
  list(APPEND _compressed_files ${_compressed}/${_output})
endforeach()
add_custom_target(lumivex_compressed_docs ALL DEPENDS ${_compressed_files})
install(FILES ${_compressed}/lumivex3d.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_compressed}/changelog.gz ${_packaging}/copyright DESTINATION ${_docdir})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
