# The installed package: headers under include/bumvga/, the static
# libraries, a CMake config package of namespaced targets (bumvga::bumvga,
# bumvga::pc, bumvga::host) and pkg-config files (bumvga, bumvga-host).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/kit_guard.cmake)

set(bum_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bumvga)
# The docs go under the library's name, whatever the project's.
set(bum_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/bumvga)
if(EMSCRIPTEN)
  set(bum_kit_machine web)
  set(bum_kit_text "the kit for the web (emscripten)")
  bum_kit_guard(web "${bum_kit_text}" /opt/bumvga-web)
else()
  set(bum_kit_machine standin)
  set(bum_kit_text "the kit for the stand-in PC (native)")
  bum_kit_guard(standin "${bum_kit_text}" "")
endif()

install(TARGETS platform bumlib bumhost EXPORT bumvgaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# bumvga/bumvga.h lands at include/bumvga/bumvga.h, the others in their
# folders beside it.
foreach(header ${BUM_PC_HEADERS} ${BUM_LIBRARY_HEADERS} ${BUM_HOST_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  string(REGEX REPLACE "^bumvga$" "" folder "${folder}")
  install(FILES ${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bumvga/${folder})
endforeach()

# What a program's end screen or page says of its run (bumvga/host/end_note.h).
install(FILES host/end_note.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bumvga/host)

install(FILES ${BUM_VERSION_HEADER} ${BUM_MACHINE_INLINE_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bumvga)

install(FILES LICENSE CHANGELOG.md docs/guide.md DESTINATION ${bum_doc_dir})
include(${CMAKE_CURRENT_LIST_DIR}/examples_kit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/reference.cmake)
bum_reference("${bum_kit_text}" ${BUM_PC_HEADERS} ${BUM_LIBRARY_HEADERS} ${BUM_HOST_HEADERS} host/end_note.h
              EXTRA ${BUM_VERSION_HEADER} ${BUM_MACHINE_INLINE_HEADER})

# The web build's package also has the page kit: bumvga_add_web_page, its
# page and its store (cmake/web_page.cmake).
set(BUM_PACKAGE_WEB OFF)
if(EMSCRIPTEN)
  set(BUM_PACKAGE_WEB ON)
endif()
set(BUM_WEB_KIT_DIR ${CMAKE_INSTALL_DATADIR}/bumvga/web)
if(BUM_PACKAGE_WEB)
  install(FILES host/web/page/index.html.in host/web/page/program_store.js host/web/page/page.js
          DESTINATION ${BUM_WEB_KIT_DIR})
  install(FILES cmake/web_page.cmake DESTINATION ${bum_package_dir} RENAME bumvgaWebPage.cmake)
endif()

install(EXPORT bumvgaTargets NAMESPACE bumvga:: DESTINATION ${bum_package_dir})
configure_package_config_file(cmake/bumvgaConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfig.cmake INSTALL_DESTINATION ${bum_package_dir}
  PATH_VARS BUM_WEB_KIT_DIR)
bum_kit_version_file(${bum_kit_machine} "${bum_kit_text}" ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfigVersion.cmake)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfigVersion.cmake
        DESTINATION ${bum_package_dir})

# pkg-config: the library with its machine, and the front ends on top. The
# files find the prefix from where they lie, so that an install with
# --prefix or DESTDIR works as well as the configured one.
file(RELATIVE_PATH BUM_PC_UP /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" BUM_PC_UP "${BUM_PC_UP}")
set(BUM_PC_PREFIX "\${pcfiledir}/${BUM_PC_UP}")
set(BUM_HOST_PC_REQUIRES "bumvga libpng libgif")
set(BUM_HOST_PC_LIBS "")
if(BUM_PACKAGE_WEB)
  # The web front end alone, with the link options its library carries.
  set(BUM_HOST_PC_REQUIRES "bumvga")
  get_target_property(web_link_options bumhost INTERFACE_LINK_OPTIONS)
  list(JOIN web_link_options " " BUM_HOST_PC_LIBS)
  set(BUM_HOST_PC_LIBS " ${BUM_HOST_PC_LIBS}")
endif()
if(BUM_WINDOW)
  string(APPEND BUM_HOST_PC_REQUIRES " sdl2")
  set(BUM_HOST_PC_CFLAGS "-DBUM_HAS_WINDOW=1")
else()
  set(BUM_HOST_PC_CFLAGS "-DBUM_HAS_WINDOW=0")
endif()
foreach(pc bumvga bumvga-host)
  configure_file(cmake/${pc}.pc.in ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()
