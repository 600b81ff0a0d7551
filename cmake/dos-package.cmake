# The DOS package (the DOS kit): cmake --install of the DOS build puts the
# DOS archives under the stand-in package's names (libbumvga.a,
# libbumvga_pc.a, libbumvga_host.a), the public headers with the DOS
# machine's inline part and its standard headers, the linker script and a
# toolchain file, bumvga-dos-toolchain.cmake. A project configured with that
# toolchain file finds this package with a plain find_package(bumvga), and
# its executables link as .COM programs.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/kit_guard.cmake)
set(bum_kit_text "the kit for DOS (16-bit .COM programs)")
bum_kit_guard(dos "${bum_kit_text}" /opt/bumvga-dos)

# host_main and its kin, so that a program's main is the same as on the
# stand-in.
add_library(bumhost STATIC ${BUM_DOS_HOST_SOURCES})
target_link_libraries(bumhost PUBLIC platform)

set_target_properties(platform PROPERTIES OUTPUT_NAME bumvga_pc EXPORT_NAME pc)
set_target_properties(bumlib PROPERTIES OUTPUT_NAME bumvga EXPORT_NAME bumvga)
set_target_properties(bumhost PROPERTIES OUTPUT_NAME bumvga_host EXPORT_NAME host)
# The package's names for a project that takes the tree in with
# add_subdirectory.
add_library(bumvga::pc ALIAS platform)
add_library(bumvga::bumvga ALIAS bumlib)
add_library(bumvga::host ALIAS bumhost)

set(bum_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bumvga)
set(bum_dos_include ${CMAKE_INSTALL_INCLUDEDIR}/bumvga/platform/dos/include)

install(TARGETS platform bumlib bumhost EXPORT bumvgaTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
# bumvga/bumvga.h lands at include/bumvga/bumvga.h, the others in their
# folders beside it, as in the stand-in's package.
foreach(header ${BUM_DOS_PC_HEADERS} ${BUM_LIBRARY_HEADERS} ${BUM_HOST_HEADERS})
  get_filename_component(folder ${header} DIRECTORY)
  string(REGEX REPLACE "^bumvga$" "" folder "${folder}")
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bumvga/${folder})
endforeach()
install(FILES ${BUM_VERSION_HEADER} ${BUM_MACHINE_INLINE_HEADER}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/bumvga)
install(DIRECTORY ${bum_dos_dir}/include/ DESTINATION ${bum_dos_include})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/docs/guide.md
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bumvga)
include(${CMAKE_CURRENT_LIST_DIR}/examples_kit.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/reference.cmake)
bum_reference("${bum_kit_text}" ${BUM_DOS_PC_HEADERS} ${BUM_LIBRARY_HEADERS} ${BUM_HOST_HEADERS}
              EXTRA ${BUM_VERSION_HEADER} ${BUM_MACHINE_INLINE_HEADER})

# The toolchain file knows the compiler and the flags the archives were
# built with, and finds the rest of the package from where it lies.
file(RELATIVE_PATH BUM_DOS_KIT_UP /p/${bum_package_dir} /p)
set(BUM_DOS_KIT_INCLUDE ${bum_dos_include})
configure_file(${CMAKE_CURRENT_LIST_DIR}/bumvga-dos-toolchain.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/bumvga-dos-toolchain.cmake @ONLY)

install(EXPORT bumvgaTargets NAMESPACE bumvga:: DESTINATION ${bum_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/bumvgaConfig-dos.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfig.cmake INSTALL_DESTINATION ${bum_package_dir})
# The version file also checks the pointer size: a native build does not
# take this package, nor a DOS one the stand-in's.
bum_kit_version_file(dos "${bum_kit_text}" ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfigVersion.cmake)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfig.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bumvgaConfigVersion.cmake
              ${CMAKE_CURRENT_BINARY_DIR}/bumvga-dos-toolchain.cmake
              ${CMAKE_CURRENT_LIST_DIR}/dos-link.cmake
              ${bum_dos_dir}/com.ld
        DESTINATION ${bum_package_dir})
