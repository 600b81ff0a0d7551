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
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX .COM
                        RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                        LINK_DEPENDS ${BUM_DOS_LINKER_SCRIPT})
endfunction()

bum_dos_program(bumtor_dos BUMTOR game/program/dos_main.cpp game/program/program_options.cpp)
target_link_libraries(bumtor_dos PRIVATE bumgame bumlib bumhost platform)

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

# The tweaked modes' rates and pictures, for the emulators against the
# stand-in; and the scrolling example, for the rate it holds.
bum_dos_program(modes_dos MODES ${BUM_MODE_CONFORMANCE_SOURCES} tests/conformance/modes_dos_main.cpp)
target_link_libraries(modes_dos PRIVATE bumlib platform)
bum_dos_program(scroller_dos SCROLLER examples/scroller.cpp)
target_link_libraries(scroller_dos PRIVATE bumhost bumlib platform)

# The kept sprites' quick draws against the column walk, on the machine.
bum_dos_program(kept_check KEPTCHK tests/dos/kept_check.cpp)
target_link_libraries(kept_check PRIVATE bumlib platform)

# The game's save of its best score alone, for the check on full disks.
bum_dos_program(save_check SAVECHK tests/dos/save_check.cpp)
target_link_libraries(save_check PRIVATE bumgame bumlib platform)

# A memory-eating stand-in that stays resident, for the checks of the
# programs' stated memory needs.
bum_dos_program(leave_memory LEAVE tests/dos/leave_memory.cpp tests/dos/leave_hook.S)
target_link_libraries(leave_memory PRIVATE platform)

# The sound board example: effects on keys through the mixer.
bum_dos_program(sound_board SNDBOARD examples/sound_board.cpp)
target_link_libraries(sound_board PRIVATE bumhost bumlib platform)

# A table of sampled sounds, for the checks of the sound card across machines.
bum_dos_program(sound_table SNDTABLE tests/sound/sound_table.cpp)
target_link_libraries(sound_table PRIVATE bumhost bumlib platform)

# The mouse and joystick examples, for their checks in DOSBox.
foreach(example mouse joystick)
  string(TOUPPER ${example} upper)
  bum_dos_program(example_${example}_dos ${upper} examples/${example}.cpp)
  target_link_libraries(example_${example}_dos PRIVATE bumlib bumhost platform)
endforeach()
# The mouse with no driver: its vector cleared for the run.
bum_dos_program(no_mouse NOMOUSE tests/dos/no_mouse.cpp)
target_link_libraries(no_mouse PRIVATE bumlib platform)
# The library's cursor on the machine's VGA, shown and hidden over noise.
bum_dos_program(cursor_check CURSOR tests/dos/cursor_check.cpp)
target_link_libraries(cursor_check PRIVATE bumlib platform)

# The boot image's parts for the emulator checks (tests/dos/): a boot
# sector and a minimal stand-in DOS. A test harness, never shipped, so only
# the tree's own build makes it. They are linked by their own rules: the
# programs' rule puts every program in a .COM's layout.
if(BUM_TESTS)
  set(bum_boot_dir ${PROJECT_SOURCE_DIR}/tests/dos/boot)
  set(bum_boot_out ${PROJECT_BINARY_DIR}/boot)
  add_library(dos_boot_sector_objects OBJECT ${bum_boot_dir}/boot.S)
  add_library(dos_standin_objects OBJECT ${bum_boot_dir}/entry.S ${bum_boot_dir}/dos.cpp
              ${bum_boot_dir}/dos_machine.cpp ${bum_boot_dir}/dos_memory.cpp)
  set_source_files_properties(${bum_boot_dir}/dos.cpp ${bum_boot_dir}/dos_machine.cpp ${bum_boot_dir}/dos_memory.cpp
                              PROPERTIES COMPILE_OPTIONS -fno-builtin)
  set(bum_boot_link ld.lld -m elf_i386 --gc-sections --oformat=binary)
  add_custom_command(OUTPUT ${bum_boot_out}/dos_boot_sector.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bum_boot_out}
    COMMAND ${bum_boot_link} -Ttext=0x7C00 $<TARGET_OBJECTS:dos_boot_sector_objects>
            -o ${bum_boot_out}/dos_boot_sector.bin
    DEPENDS $<TARGET_OBJECTS:dos_boot_sector_objects> COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_command(OUTPUT ${bum_boot_out}/dos_standin.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bum_boot_out}
    COMMAND ${bum_boot_link} -T ${bum_boot_dir}/dos.ld -Map=${bum_boot_out}/dos_standin.map
            $<TARGET_OBJECTS:dos_standin_objects> -o ${bum_boot_out}/dos_standin.bin
    DEPENDS $<TARGET_OBJECTS:dos_standin_objects> ${bum_boot_dir}/dos.ld COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(dos_boot_image ALL
    DEPENDS ${bum_boot_out}/dos_boot_sector.bin ${bum_boot_out}/dos_standin.bin)
endif()

# The examples of key events and of the timer, as their users build them
# for DOS (tests/dos/examples_check.sh runs them in DOSBox).
bum_dos_program(example_key_events KEYS examples/key_events.cpp)
target_link_libraries(example_key_events PRIVATE bumlib bumhost platform)
bum_dos_program(example_timer TIMER examples/timer.cpp)
target_link_libraries(example_timer PRIVATE bumlib bumhost platform)

# The shapes' conformance program (tests/dos/draw_check.sh).
bum_dos_program(drawconf_dos DRAWCONF ${BUM_DRAW_CONFORMANCE_SOURCES} tests/conformance/draw_dos_main.cpp)
target_link_libraries(drawconf_dos PRIVATE bumlib platform)

# The examples of the shapes and collisions as DOS programs: each must link
# into its segment (tests/dos/draw_examples_check.sh runs them in DOSBox).
foreach(example shapes collide)
  string(TOUPPER ${example} dos_name)
  bum_dos_program(example_${example}_dos ${dos_name} examples/${example}.cpp)
  target_link_libraries(example_${example}_dos PRIVATE bumhost bumlib platform)
endforeach()
