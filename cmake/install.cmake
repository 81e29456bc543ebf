# What `cmake --install` (and `make install`) puts under the prefix: the two programs, their
# manual pages, the desktop entry, the AppStream metadata, the icon in the hicolor theme and the
# thumbnailer entry. Every install rule of the project is here.
include(GNUInstallDirs)

# The project's home page, and the id desktops and software centres know the program by: the
# name of the desktop entry and of the AppStream metadata, reverse-DNS after the home's host.
set(VERTIKO_HOMEPAGE "https://vertiko.example.org" CACHE STRING "The project's home page")
set(VERTIKO_APP_ID "org.example.vertiko" CACHE STRING "The desktop id, reverse-DNS")
# The day version PROJECT_VERSION was released: change both together.
set(VERTIKO_RELEASE_DATE 2026-12-25)

install(TARGETS vertiko vertiko-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(vertiko_generated_docs ${CMAKE_BINARY_DIR}/docs)
foreach(page vertiko vertiko-info)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1.in ${vertiko_generated_docs}/man/${page}.1
                 @ONLY)
  install(FILES ${vertiko_generated_docs}/man/${page}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/resources/vertiko.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${VERTIKO_APP_ID}.desktop)
set(vertiko_metainfo ${CMAKE_BINARY_DIR}/resources/${VERTIKO_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/resources/vertiko.metainfo.xml.in ${vertiko_metainfo} @ONLY)
install(FILES ${vertiko_metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Written by vertiko-icons (resources/CMakeLists.txt) as NxN/apps/vertiko.png.
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# File managers find the thumbnailer entry here and call `vertiko --output` for .3ds files.
install(FILES ${CMAKE_SOURCE_DIR}/resources/vertiko.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
