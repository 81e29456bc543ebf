# `make deb`: a Debian package of what `cmake --install` installs, under /usr, made by CPack's
# DEB generator. The dependencies are those dpkg-shlibdeps finds in the programs. Nothing of
# the package runs a script: the icon cache, the desktop database, the MIME database and the
# manual page index are updated by the triggers of the packages that own them.
set(VERTIKO_MAINTAINER "Vertiko developers <vertiko@example.org>"
    CACHE STRING "The Debian package's maintainer")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vertiko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of 3D Studio (.3ds) models")
set(CPACK_PACKAGE_DESCRIPTION
    "Vertiko shows 3D Studio (.3ds) models with their textures and materials:
fly a camera around a model with the mouse and the keys, switch between the
files of a folder, toggle lighting and wire frame. It also writes a picture of
a model as a PNG file without any display, and lets file managers show .3ds
files as thumbnails.
.
vertiko-info prints the objects and materials of .3ds files as the viewer
reads them, as text or JSON.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VERTIKO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VERTIKO_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the viewer opens SDL2 and Xlib when it
# makes its first window (SDL_GetTicks64 is of SDL 2.0.18), SDL opens libGL.so.1 for the
# window's context, and Mesa's EGL opens its software renderer (a DRI driver) for
# `vertiko --output`.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.18), libx11-6, libgl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# What Debian asks of every package beyond the installed files: the copyright file and the
# changelog, and manual pages compressed. Added to the staged tree before it is packed.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb/debian_files.cmake)
set(CPACK_VERTIKO_DEB_FOLDER ${CMAKE_SOURCE_DIR}/cmake/deb)
set(CPACK_VERTIKO_RELEASE_DATE ${VERTIKO_RELEASE_DATE})

include(CPack)
