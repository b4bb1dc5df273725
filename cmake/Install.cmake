# Installation into the standard places of a Linux system, and the Debian package built by CPack.
# The installed app finds its read-only data in PREFIX/share/tavolin/assets (next to bin/../share).
include(GNUInstallDirs)

set(TAVOLIN_APP_ID "app.tavolin.Tavolin")
set(TAVOLIN_DATA_DIR "${CMAKE_INSTALL_DATADIR}/tavolin")
set(packaging "${PROJECT_SOURCE_DIR}/packaging/linux")

# The icon, drawn at build time by the project's own tool, in the sizes desktops ask for.
set(icon_sizes 32 48 64 128 256)
set(icon_folder "${PROJECT_BINARY_DIR}/icons")
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files "${icon_folder}/${size}x${size}/${TAVOLIN_APP_ID}.png")
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(
  OUTPUT ${icon_files}
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/tools/make_icon.py" "${icon_folder}" "${TAVOLIN_APP_ID}"
          ${icon_sizes}
  DEPENDS "${PROJECT_SOURCE_DIR}/tools/make_icon.py" "${PROJECT_SOURCE_DIR}/tools/make_channel_images.py"
  COMMENT "Drawing the app's icon"
  VERBATIM)
add_custom_target(app_icon ALL DEPENDS ${icon_files})

configure_file("${packaging}/${TAVOLIN_APP_ID}.metainfo.xml" "${PROJECT_BINARY_DIR}/${TAVOLIN_APP_ID}.metainfo.xml"
               @ONLY)
configure_file("${packaging}/tavolin.1.in" "${PROJECT_BINARY_DIR}/tavolin.1" @ONLY)

install(TARGETS tavolin tavolin-content RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(PROGRAMS "${packaging}/tavolin-kiosk" DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/" DESTINATION "${TAVOLIN_DATA_DIR}/assets")
# The bundled content, as published by the build (tavolin --content-server file:///usr/share/tavolin/content).
install(DIRECTORY "${PROJECT_BINARY_DIR}/content/TavolinContent" DESTINATION "${TAVOLIN_DATA_DIR}/content")
install(FILES "${packaging}/${TAVOLIN_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${packaging}/tavolin-kiosk.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/wayland-sessions")
install(FILES "${PROJECT_BINARY_DIR}/${TAVOLIN_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${PROJECT_BINARY_DIR}/tavolin.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
foreach(size ${icon_sizes})
  install(FILES "${icon_folder}/${size}x${size}/${TAVOLIN_APP_ID}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()

# cpack -G DEB: the libraries' packages come from dpkg-shlibdeps; the programs the app starts and
# the fonts it draws with are named here.
set(CPACK_PACKAGE_NAME "tavolin")
set(CPACK_PACKAGE_VENDOR "Tavolin")
set(CPACK_PACKAGE_CONTACT "Tavolin <contact@tavolin.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "video channels chosen by the parents, for children")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Tavolin shows the video channels a parent chose as big pictures and opens them inside the app,\n"
       "in the services' embedded players with the page's edges covered. A parent mode behind a code\n"
       "sets the list, the masks, a daily screen-time allowance, bedtime hours and a kiosk mode.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "tavolin")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "video")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "chromium, xvfb, fontconfig, fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cage, xwayland")
set(CPACK_DEBIAN_COMPRESSION_TYPE "gzip")
include(CPack)
