# The Debian package (scripts/package): the program's own install rules plus
# the files only a system-wide install has (the autostart entry for every
# user, the udev rule and modules-load.d file for the display adapters' I2C
# buses, the man page, the package's documents). Those sit in the "system"
# component, left out of a plain `cmake --install`, so an install into a home
# folder never writes to /etc or /usr/lib.
include(GNUInstallDirs)

set(kelvane_data "${PROJECT_SOURCE_DIR}/data")
set(kelvane_generated "${PROJECT_BINARY_DIR}/data")
file(MAKE_DIRECTORY "${kelvane_generated}")

configure_file("${kelvane_data}/app.kelvane.Kelvane.metainfo.xml.in"
               "${kelvane_generated}/app.kelvane.Kelvane.metainfo.xml" @ONLY)
configure_file("${kelvane_data}/kelvane.1" "${kelvane_generated}/kelvane.1" @ONLY)
configure_file("${kelvane_data}/kelvane-tap-guard.1" "${kelvane_generated}/kelvane-tap-guard.1" @ONLY)
configure_file("${kelvane_data}/changelog" "${kelvane_generated}/changelog" @ONLY)
# Debian wants man pages and changelogs compressed, reproducibly (no name, no time).
foreach(name kelvane.1 kelvane-tap-guard.1 changelog)
  add_custom_command(OUTPUT "${kelvane_generated}/${name}.gz"
    COMMAND gzip -9nc "${kelvane_generated}/${name}" > "${kelvane_generated}/${name}.gz"
    DEPENDS "${kelvane_generated}/${name}" VERBATIM)
endforeach()
add_custom_target(kelvane_package_files ALL DEPENDS
  "${kelvane_generated}/kelvane.1.gz" "${kelvane_generated}/kelvane-tap-guard.1.gz"
  "${kelvane_generated}/changelog.gz")

install(FILES "${kelvane_generated}/app.kelvane.Kelvane.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${kelvane_generated}/kelvane.1.gz" "${kelvane_generated}/kelvane-tap-guard.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${kelvane_data}/autostart/app.kelvane.Kelvane.desktop"
        DESTINATION /etc/xdg/autostart COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${kelvane_data}/60-kelvane-i2c.rules"
        DESTINATION lib/udev/rules.d COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${kelvane_data}/kelvane-i2c-dev.conf"
        DESTINATION lib/modules-load.d COMPONENT system EXCLUDE_FROM_ALL)
install(FILES "${kelvane_generated}/changelog.gz" "${kelvane_data}/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/kelvane" COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/package")
set(CPACK_STRIP_FILES ON)
# The program's files and the system ones, in one package.
set(CPACK_INSTALL_CMAKE_PROJECTS
  "${PROJECT_BINARY_DIR};Kelvane;Unspecified;/"
  "${PROJECT_BINARY_DIR};Kelvane;system;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvane developers <developers@kelvane.app>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.app")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "volume keys and a dial for monitors with built-in speakers")
set(CPACK_PACKAGE_DESCRIPTION
  "Kelvane sits in the tray and makes the keyboard's volume keys, and a dial in\n"
  "its panel, control the output that plays: through the device's own volume,\n"
  "a monitor's speaker volume over DDC/CI, or a software pipeline with an\n"
  "equalizer and level meters when neither works.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What dpkg-shlibdeps cannot see: the QML modules and the platform plugins Qt
# loads at run time.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qml6-module-qtquick, qml6-module-qtquick-shapes, qml6-module-qtquick-layouts, qml6-module-qtquick-window, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtqml-workerscript, qml6-module-qt5compat-graphicaleffects")
# The Wayland layers call through Qt's platform native interface, a private
# class whose layout may change with any Qt release: the Qt it was built with.
string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-base-abi (= ${Qt6Gui_VERSION})")
# Opened at run time for the software path on PipeWire's graph; without it
# the pulse bridge carries it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libpipewire-0.3-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${kelvane_data}/conffiles" "${kelvane_data}/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
