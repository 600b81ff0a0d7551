// The text of a new project's files, with @NAME@, @NATIVE_KIT@, @DOS_KIT@
// and @WEB_KIT@ for new_project.cpp to fill in. Tables of text, not code.
#include "tools/art/new_project_files.h"

namespace {

constexpr const char* CMAKE_LISTS = R"TXT(# @NAME@: one program for the stand-in PC (Linux), DOS and the web, on the
# bumvga kit of each machine (CMakePresets.json names where they are).
cmake_minimum_required(VERSION 3.22)
project(@NAME@ LANGUAGES CXX)

find_package(bumvga CONFIG REQUIRED)

# The files the program reads, beside it wherever it runs.
set(DATA_FILES data/hero.spr)

add_executable(@NAME@ main.cpp)
target_compile_options(@NAME@ PRIVATE -Wall -Wextra)
target_link_libraries(@NAME@ PRIVATE bumvga::bumvga bumvga::host)

if(EMSCRIPTEN)
  # A folder of static files: site/index.html and the program's files, the
  # data preloaded into the program's folder.
  bumvga_add_web_page(@NAME@ DATA ${DATA_FILES} TITLE "@NAME@" HELP "Esc ends"
                      OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/site)
  find_program(PYTHON3 python3 REQUIRED)
  add_custom_target(run
    COMMAND ${CMAKE_COMMAND} -E echo "@NAME@: open http://localhost:8000/ (Ctrl+C stops the server)"
    COMMAND ${PYTHON3} -m http.server --directory ${CMAKE_BINARY_DIR}/site 8000
    DEPENDS @NAME@ USES_TERMINAL)
elseif(BUMVGA_DOS_TOOLCHAIN)
  # @NAME@.COM and its data in the build folder, which is all a DOS PC
  # needs; DOSBox runs it there at the speed of a 33 MHz 386.
  set(copies)
  foreach(file ${DATA_FILES})
    get_filename_component(base ${file} NAME)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
         ${CMAKE_CURRENT_SOURCE_DIR}/${file} $<TARGET_FILE_DIR:@NAME@>/${base})
  endforeach()
  add_custom_command(TARGET @NAME@ POST_BUILD ${copies})
  string(TOUPPER @NAME@ program)
  file(WRITE ${CMAKE_BINARY_DIR}/dosbox.conf
       "[sdl]\nautolock=false\n[cpu]\ncycles=fixed 6000\n[autoexec]\nmount c \"${CMAKE_BINARY_DIR}\"\nc:\n${program}.COM\nexit\n")
  find_program(DOSBOX dosbox REQUIRED)
  add_custom_target(run COMMAND ${DOSBOX} -conf ${CMAKE_BINARY_DIR}/dosbox.conf DEPENDS @NAME@ USES_TERMINAL)
else()
  # The stand-in reads a program's data from game-data/ beside it.
  set(copies)
  foreach(file ${DATA_FILES})
    get_filename_component(base ${file} NAME)
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
         ${CMAKE_CURRENT_SOURCE_DIR}/${file} $<TARGET_FILE_DIR:@NAME@>/game-data/${base})
  endforeach()
  add_custom_command(TARGET @NAME@ POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:@NAME@>/game-data ${copies})
  add_custom_target(run COMMAND @NAME@ DEPENDS @NAME@ USES_TERMINAL)
endif()
)TXT";

// Workflow presets came with version 6 of this format, which is CMake 3.25; hence the higher
// minimum than in CMakeLists.txt. A workflow configures, then builds the -run preset, whose only
// target is run; that target depends on the program, so one command builds it and starts it. Each
// machine has its own folder under build/, so the three never overwrite one another. The kits go
// in by different doors: a prefix path for Linux, the kit's own toolchain file for DOS, and a find
// root beside Emscripten's toolchain file for the web.
constexpr const char* PRESETS = R"TXT({
  "version": 6,
  "cmakeMinimumRequired": {"major": 3, "minor": 25, "patch": 0},
  "configurePresets": [
    {
      "name": "linux",
      "displayName": "the stand-in PC on this machine (window or headless)",
      "binaryDir": "${sourceDir}/build/linux",
      "cacheVariables": {"CMAKE_BUILD_TYPE": "Release", "CMAKE_PREFIX_PATH": "@NATIVE_KIT@"}
    },
    {
      "name": "dos",
      "displayName": "DOS: a 16-bit .COM program",
      "binaryDir": "${sourceDir}/build/dos",
      "toolchainFile": "@DOS_KIT@/lib/cmake/bumvga/bumvga-dos-toolchain.cmake",
      "cacheVariables": {"CMAKE_BUILD_TYPE": "Release"}
    },
    {
      "name": "web",
      "displayName": "the web: a page of static files",
      "binaryDir": "${sourceDir}/build/web",
      "toolchainFile": "/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake",
      "cacheVariables": {"CMAKE_BUILD_TYPE": "Release", "CMAKE_FIND_ROOT_PATH": "@WEB_KIT@"}
    }
  ],
  "buildPresets": [
    {"name": "linux", "configurePreset": "linux"},
    {"name": "dos", "configurePreset": "dos"},
    {"name": "web", "configurePreset": "web"},
    {"name": "linux-run", "configurePreset": "linux", "targets": ["run"]},
    {"name": "dos-run", "configurePreset": "dos", "targets": ["run"]},
    {"name": "web-run", "configurePreset": "web", "targets": ["run"]}
  ],
  "workflowPresets": [
    {"name": "linux", "steps": [{"type": "configure", "name": "linux"}, {"type": "build", "name": "linux-run"}]},
    {"name": "dos", "steps": [{"type": "configure", "name": "dos"}, {"type": "build", "name": "dos-run"}]},
    {"name": "web", "steps": [{"type": "configure", "name": "web"}, {"type": "build", "name": "web-run"}]}
  ]
}
)TXT";

// DATA_FILES ends with nullptr, which marks its end in place of a count. The name hero.spr must
// agree in DATA_FILES, in sys_file_name and in the list of CMakeLists.txt, which puts the file
// where it is looked for. Both ways out of run() take the keyboard handler off and go back to text
// mode before pc_exit, and the error line is written only after that, so that it lands on a text
// screen. A 32 x 32 sprite drawn at 144, 84 is centred: (320 - 32) / 2 = 144 and (200 - 32) / 2 =
// 84.
constexpr const char* MAIN = R"TXT(// @NAME@: sets the 256-colour mode, shows a line of text and a sprite from
// data/hero.spr, and waits for Esc. The same file builds for the stand-in
// PC, for DOS and for the web.
#include <bumvga/bumvga.h>
#include <bumvga/host.h>

// What the program cannot start without: the run refuses with one line
// naming what is missing and where it looked.
const char* const DATA_FILES[] = {"hero.spr", nullptr};

Sprite hero[1];

void run() {
    scr_init();     // 320 x 200, 256 colours, four pages; page 0 drawn and shown
    kbd_install();  // key_held[] follows the keys from now on
    FileName name;
    sys_file_name(&name, "hero.spr");
    // The bank's palette becomes the DAC's as it loads (pal_auto_apply).
    if (bank_load(0, 0, &name, hero) != LOAD_OK) {
        kbd_remove();
        scr_text_mode();
        pc_console_write("@NAME@: hero.spr cannot be read\n");
        pc_exit(1);
    }
    scr_fill_rect(0, 0, 319, 199, 1);
    txt_draw(8, 8, "Hello from @NAME@!", &txt_font_8x16, 2);
    txt_draw(8, 180, "Esc ends", &txt_font_8x8, 3);
    spr_draw_packed(144, 84, &hero[0], 0);
    while (!key_held[KEY_ESC]) scr_show_page(screen.page_rows[0][0]);  // one retrace a turn
    bank_free(0, 0, hero);
    kbd_remove();
    scr_text_mode();
    pc_exit(0);
}

int main(int argc, char** argv) {
    host_set_program_files("@NAME@", DATA_FILES);
    return host_main(argc, argv, "@NAME@", run);
}
)TXT";

// Repeats facts the other texts set: the preset names, the build folders, port 8000, 6,000 cycles
// and both DATA_FILES lists. Change them here when they change there. @NAME_UPPER@ is used in this
// text alone, for the .COM; it has to match what string(TOUPPER) makes of the name in
// CMakeLists.txt.
constexpr const char* README = R"TXT(# @NAME@

A program on bumvga for three machines: the stand-in PC on Linux (a window,
or headless), DOS (a .COM) and the web (a page). `main.cpp` sets the mode,
shows a line of text and the sprite in `data/hero.spr`, and waits for Esc.

One command per machine builds it and runs it:

    cmake --workflow --preset linux   # in a window (build/linux/@NAME@)
    cmake --workflow --preset dos     # in DOSBox at 6,000 cycles (build/dos/@NAME_UPPER@.COM)
    cmake --workflow --preset web     # serves build/web/site/ at http://localhost:8000/

To build without running: `cmake --preset dos && cmake --build --preset dos`
(likewise linux and web). A headless run of the stand-in, with a frame:

    printf '2000 down Esc\n' > keys
    build/linux/@NAME@ --headless --keys keys --frames frames --frame-at 1000

The data: every file of `DATA_FILES` in `CMakeLists.txt` (and of
`DATA_FILES` in `main.cpp`, the ones the program cannot start without) goes
where each machine reads it: `game-data/` beside the program on the
stand-in, beside the `.COM` on DOS, preloaded into the page's folder on the
web. Make art with `bumvga-art import picture.png data/NAME.spr --grid WxH`.

The kits are where `CMakePresets.json` says (`CMAKE_PREFIX_PATH`, the DOS
toolchain file, `CMAKE_FIND_ROOT_PATH`); change them there if they move.
On DOS a program is one 64 KiB segment with no C library; see the guide,
`share/doc/bumvga/guide.md` in the kits.
)TXT";

constexpr NewProjectFile FILES[] = {
    {"CMakeLists.txt", CMAKE_LISTS},
    {"CMakePresets.json", PRESETS},
    {"main.cpp", MAIN},
    {"README.md", README},
};

}  // namespace

// Gives the table as it stands, with the marks still in the text; filling them in is the caller's
// work. count is written without a test, so it may not be null.
const NewProjectFile* new_project_files(size_t* count) {
    *count = sizeof FILES / sizeof FILES[0];
    // The table and its texts are constants that last as long as the program, so the caller frees
    // nothing.
    return FILES;
}
