# What `cmake --install` (and `make install`) puts under the prefix: the two programs, the
# desktop entry, the icon in the hicolor theme and the thumbnailer entry. Every install rule of the project is here.
include(GNUInstallDirs)

install(TARGETS vertiko vertiko-info RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/vertiko.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Written by vertiko-icons (resources/CMakeLists.txt) as NxN/apps/vertiko.png.
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# File managers find the thumbnailer entry here and call `vertiko --output` for .3ds files.
install(FILES ${CMAKE_SOURCE_DIR}/resources/vertiko.thumbnailer
        DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
