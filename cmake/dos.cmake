# The DOS programs: the game (BUMTOR.COM) and the conformance program
# (CONFORM.COM), from the same source lists as the stand-in's build, with
# the DOS platform behind platform/pc.h. Each links into one 64 KiB segment.
enable_language(ASM)
include(cmake/sources.cmake)

set(bum_dos_dir ${PROJECT_SOURCE_DIR}/platform/dos)

add_library(platform STATIC ${BUM_DOS_PC_SOURCES})
target_include_directories(platform PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                           $<BUILD_INTERFACE:${BUM_GENERATED_DIR}> $<INSTALL_INTERFACE:include>)
# The standard headers of the DOS build; an installed program has them from
# the DOS package's toolchain file.
target_include_directories(platform SYSTEM PUBLIC $<BUILD_INTERFACE:${bum_dos_dir}/include>)
target_compile_features(platform PUBLIC cxx_std_20)
# The string functions must not be turned back into calls of themselves.
set_source_files_properties(platform/dos/libc.cpp PROPERTIES COMPILE_OPTIONS -fno-builtin)

add_library(bumlib STATIC ${BUM_LIBRARY_SOURCES})
target_link_libraries(bumlib PUBLIC platform)
target_include_directories(bumlib PUBLIC $<BUILD_INTERFACE:${BUM_GENERATED_DIR}>)
add_library(bumgame STATIC ${BUM_GAME_SOURCES})
target_link_libraries(bumgame PUBLIC bumlib)

# The DOS package: what cmake --install puts in place (cmake/dos-package.cmake).
include(cmake/dos-package.cmake)

# Each program links as a flat binary loaded at 100h, by the rule the
# toolchain file sets (cmake/dos-link.cmake).

function(bum_dos_program target name)
  add_executable(${target} ${ARGN})
  target_link_options(${target} PRIVATE -T ${bum_dos_dir}/com.ld)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .COM
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                        LINK_DEPENDS ${BUM_DOS_LINKER_SCRIPT})
endfunction()

bum_dos_program(bumtor_dos BUMTOR game/program/dos_main.cpp)
target_link_libraries(bumtor_dos PRIVATE bumgame bumlib platform)

bum_dos_program(conform_dos CONFORM ${BUM_CONFORMANCE_SOURCES} tests/conformance/dos_main.cpp)
target_link_libraries(conform_dos PRIVATE bumlib platform)

# The state a program must leave behind, for the check before and after it.
bum_dos_program(dos_state DOSSTATE host/dos/dos_state.cpp)
target_link_libraries(dos_state PRIVATE platform)

# The frame rate the game holds, for finding the slowest machine it needs.
bum_dos_program(frame_rate FRAMES game/program/dos_frame_rate.cpp)
target_link_libraries(frame_rate PRIVATE bumgame bumlib platform)

# Every way out of a program, for the check that DOS gets its state back.
bum_dos_program(exit_check EXITS host/dos/exit_check.cpp)
target_link_libraries(exit_check PRIVATE bumlib platform)

# The kept sprites' quick draws against the column walk, on the machine.
bum_dos_program(kept_check KEPTCHK tests/dos/kept_check.cpp)
target_link_libraries(kept_check PRIVATE bumlib platform)

# The boot image's parts for the emulator checks (tests/dos/): a boot
# sector and a minimal stand-in DOS. A test harness, never shipped.
set(bum_boot_dir ${CMAKE_SOURCE_DIR}/tests/dos/boot)
add_executable(dos_boot_sector ${bum_boot_dir}/boot.S)
target_link_options(dos_boot_sector PRIVATE -Ttext=0x7C00)
add_executable(dos_standin ${bum_boot_dir}/entry.S ${bum_boot_dir}/dos.cpp)
target_link_options(dos_standin PRIVATE -T ${bum_boot_dir}/dos.ld)
set_source_files_properties(${bum_boot_dir}/dos.cpp PROPERTIES COMPILE_OPTIONS -fno-builtin)
set_target_properties(dos_boot_sector dos_standin PROPERTIES SUFFIX .bin LINKER_LANGUAGE CXX
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/boot)
set_target_properties(dos_standin PROPERTIES LINK_DEPENDS ${bum_boot_dir}/dos.ld)
