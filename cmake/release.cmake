# Packages to hand out, made by cpack from the native build:
#   cd build/release && cpack -G DEB
# gives libbumvga-dev_<version>_<arch>.deb (the kit: the libraries, the
# headers, the CMake and pkg-config files, bumvga-art, the guide, the
# reference and the examples) and bumtor_<version>_<arch>.deb (the game and
# its pictures, in /usr/games and /usr/share/bumtor, where the game looks
# from itself). The kit's install rules are the Unspecified component;
# the game is its own component, left out of a plain cmake --install.
# Debian's games go in /usr/games; the pictures are found from there in
# ../share/bumtor/.
install(TARGETS bumtor RUNTIME DESTINATION games COMPONENT game EXCLUDE_FROM_ALL)
install(FILES ${BUM_GAME_DATA_DIR}/bumtor.spr ${BUM_GAME_DATA_DIR}/buback.pcx
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bumtor COMPONENT game EXCLUDE_FROM_ALL)

# Debian's own files of each package: the copyright (the licence) and the
# change log, compressed, in /usr/share/doc/<package>/.
set(bum_deb_dir ${PROJECT_BINARY_DIR}/deb)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE bum_licence)
set(bum_deb_date "Mon, 04 Jan 2027 00:00:00 +0000")
foreach(package libbumvga-dev bumtor)
  set(component Unspecified)
  set(extra)
  if(package STREQUAL bumtor)
    set(component game)
    set(extra EXCLUDE_FROM_ALL)
  endif()
  file(WRITE ${bum_deb_dir}/${package}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: bumvga\n\nFiles: *\nCopyright: the bumvga developers\nLicense: Zlib\n"
       "\nLicense: Zlib\n")
  string(REPLACE "\n\n" "\n.\n" licence_text "${bum_licence}")
  string(REPLACE "\n" "\n " licence_text " ${licence_text}")
  file(APPEND ${bum_deb_dir}/${package}/copyright "${licence_text}\n")
  file(WRITE ${bum_deb_dir}/${package}/changelog
       "${package} (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
       "  * Release ${PROJECT_VERSION}: see /usr/share/doc/bumvga/CHANGELOG.md.\n\n"
       " -- bumvga developers <bumvga@example.org>  ${bum_deb_date}\n")
  install(FILES ${bum_deb_dir}/${package}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component} ${extra})
  install(CODE "execute_process(COMMAND gzip -9n -c \"${bum_deb_dir}/${package}/changelog\"
                                OUTPUT_FILE \"${bum_deb_dir}/${package}/changelog.gz\")"
          COMPONENT ${component} ${extra})
  install(FILES ${bum_deb_dir}/${package}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
          COMPONENT ${component} ${extra})
endforeach()

set(CPACK_PACKAGE_NAME bumvga)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the bumvga developers")
set(CPACK_PACKAGE_CONTACT "bumvga developers <bumvga@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified game)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME libbumvga-dev)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_DEPENDS "libpng-dev, libgif-dev, libsdl2-dev")
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION
    "VGA game library for DOS-era PCs, and its stand-in PC: development kit
Unchained 256-colour VGA, sprites, PCX/CEL/SED/OVL pictures, palettes and a
keyboard handler, on a stand-in PC of its own (an SDL2 window or headless).
This package holds the static libraries, the headers, the CMake and
pkg-config files, the art tool bumvga-art, the guide, the reference and the
examples.")
set(CPACK_DEBIAN_GAME_PACKAGE_NAME bumtor)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_COMPONENT_GAME_DESCRIPTION
    "reaction game for a DOS-era VGA PC, on a stand-in PC
Targets pop out of nine holes laid out like the numeric keypad; strike each
while it is up. Played in an SDL2 window on a stand-in PC of its own.")
include(CPack)
