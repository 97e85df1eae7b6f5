# `make package`: lumivex3d_<version>_amd64.deb from the install rules, with the prefix /usr.
# Its dependencies are read from the binary (dpkg-shlibdeps), plus what the window loads at run
# time, which no linker sees: the xcb plug-in (qt6-qpa-plugins) and the Wayland one
# (qt6-wayland), the two font families it asks for, and Qt's French translations.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumivex3d)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Lumivex 3D developers <lumivex3d@lumivex.org>")
set(CPACK_PACKAGE_VENDOR "The Lumivex 3D developers")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer that draws, turns and zooms 3D point sets")
# The long description, below the summary line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumivex 3D is a small, fast desktop viewer for three-dimensional point sets,
with a French interface in one window. It opens PLY, PCD, XYZ/CSV/TXT, OBJ
and O3D files (ASCII or binary, compressed PCD too), centred and fitted to
the picture in their own colours or coloured by their height. It also samples
six built-in space curves, scatters a hundred random wire-frame cubes, or
loads two model files in its own plain-text format: a stepped temple and a
standing robot.

The set turns about X, Y and Z by one degree, a quarter turn, continuously or
by a drag of the mouse, and is drawn with an oblique or a perspective
projection with three point tracers. The mouse wheel zooms, pictures may pile
up, and the turned points are saved in any of the formats it reads.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-wayland, fonts-crosextra-carlito, fonts-crosextra-caladea, \
qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# Folders the package makes are 0755, whatever the umask of whoever builds it.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
