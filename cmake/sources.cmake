# The source lists of every target, paths relative to the top of the tree.
# Kept here, apart from the targets, so that another toolchain (a cross
# build for a real machine, say) can build the same library and game from
# the same lists with its own implementation of platform/pc.h.

# The stand-in PC behind platform/pc.h.
set(BUM_PC_SOURCES
  platform/memory.cpp
  platform/heap.cpp
  platform/vga.cpp
  platform/vram_blit.cpp
  platform/ports.cpp
  platform/interrupts.cpp
  platform/bios.cpp
  platform/clock.cpp
  platform/machine.cpp
  platform/string_ops.cpp
  platform/files.cpp
  platform/text_screen.cpp
  platform/text_font.cpp
)

# The library: display, sprite drawing, storage, palette, input and system
# services. It reaches the machine only through platform/pc.h.
set(BUM_LIBRARY_SOURCES
  display/screen.cpp
  display/addressing.cpp
  display/page_flip.cpp
  display/video_memory.cpp
  display/registers.cpp
  display/pixels.cpp
  display/memory_copy.cpp
  display/zero_runs.cpp
  draw/capture.cpp
  draw/mosaic.cpp
  draw/oriented.cpp
  draw/rotated.cpp
  draw/scaled.cpp
  draw/scaled_packed.cpp
  draw/text.cpp
  draw/text_font.cpp
  storage/bank_file.cpp
  storage/bank_packing.cpp
  storage/cel_file.cpp
  storage/far_span.cpp
  storage/file_stream.cpp
  storage/ovl_file.cpp
  storage/packed_draw.cpp
  storage/pcx_file.cpp
  storage/pcx_header.cpp
  storage/rle_stream.cpp
  storage/sed_file.cpp
  storage/sprite_packing.cpp
  storage/sprite_pixels.cpp
  storage/pixel_stream.cpp
  storage/work_buffer.cpp
  palette/builtin.cpp
  palette/colour.cpp
  palette/cycle.cpp
  palette/dac.cpp
  palette/fade.cpp
  palette/palette_file.cpp
  palette/rotate.cpp
  system/file_name.cpp
  system/keyboard.cpp
  system/bios_services.cpp
  system/bios_keys.cpp
  system/words.cpp
  system/number_text.cpp
  system/file_utilities.cpp
  system/version.cpp
)

# The game, on the library.
set(BUM_GAME_SOURCES
  game/state.cpp
  game/holes.cpp
  game/numbers.cpp
  game/opening.cpp
  game/best_score_file.cpp
  game/lifecycle.cpp
)

# The conformance run: the library's operations on fixed inputs and the
# machine state they leave, the same on every machine (main() is the
# machine's own).
set(BUM_CONFORMANCE_SOURCES
  tests/conformance/conformance.cpp
)

# The front ends of the stand-in PC: options, key scripts, frames, headless;
# the window's sources when SDL2 is there.
set(BUM_HOST_SOURCES
  host/options.cpp
  host/key_names.cpp
  host/key_script.cpp
  host/frame_png.cpp
  host/frame_recorder.cpp
  host/frame_gif.cpp
  host/key_recorder.cpp
  host/bitmap_font.cpp
  host/machine_panel.cpp
  host/headless.cpp
  host/held_keys.cpp
  host/folders.cpp
  host/overlay.cpp
  host/pause.cpp
  host/pointer_holes.cpp
  host/program_image.cpp
  host/session.cpp
)
set(BUM_HOST_WINDOW_SOURCES
  host/window.cpp
  host/window_scale.cpp
  host/window_x11.cpp
  host/machine_panel_window.cpp
  host/sdl_keys.cpp
)

# The headers a program written on the library includes, installed under
# include/bumvga/ with their folders. The others are private to their
# subsystem.
# platform/pc.h includes <pc_inline.h> from its machine's own folder, here
# platform/standin/, which is on the include path.
set(BUM_PC_HEADERS
  platform/pc.h
  platform/standin/pc_inline.h
)
set(BUM_LIBRARY_HEADERS
  bumvga/bumvga.h
  display/screen.h
  display/pixels.h
  display/registers.h
  draw/blit.h
  draw/text.h
  storage/sprite.h
  storage/rle.h
  storage/bank.h
  storage/picture.h
  palette/palette.h
  palette/cycle.h
  palette/fade.h
  palette/palette_file.h
  system/file_name.h
  system/file_status.h
  system/keyboard.h
  system/scan_codes.h
  system/utilities.h
)
set(BUM_HOST_HEADERS
  bumvga/host.h
  host/session.h
)
