# The source lists of every target, paths relative to the top of the tree.
# Kept here, apart from the targets, so that another toolchain (a cross
# build for a real machine, say) can build the same library and game from
# the same lists with its own implementation of platform/pc.h.

# The stand-in PC behind platform/pc.h.
set(BUM_PC_SOURCES
  platform/standin/far_copy.cpp
  platform/standin/memory.cpp
  platform/standin/heap.cpp
  platform/standin/vga_memory.cpp
  platform/standin/vga_sequencer.cpp
  platform/standin/vga_graphics.cpp
  platform/standin/vga_crtc.cpp
  platform/standin/vga_attribute.cpp
  platform/standin/vga_dac.cpp
  platform/standin/vga_default_dac.cpp
  platform/standin/vga_timing.cpp
  platform/standin/vga_scan_out.cpp
  platform/standin/vga_modes.cpp
  platform/standin/vga_ports.cpp
  platform/standin/vram_blit.cpp
  platform/standin/vram_row_copy.cpp
  platform/standin/vram_transposed_copy.cpp
  platform/standin/vram_select_rows.cpp
  platform/standin/vram_blit_turned.cpp
  platform/standin/vram_line.cpp
  platform/standin/ports.cpp
  platform/standin/interrupts.cpp
  platform/standin/keyboard_controller.cpp
  platform/standin/speaker.cpp
  platform/standin/speaker_samples.cpp
  platform/standin/dma.cpp
  platform/standin/sound_card.cpp
  platform/standin/sound_out.cpp
  platform/standin/timer.cpp
  platform/standin/bios.cpp
  platform/standin/clock.cpp
  platform/standin/machine.cpp
  platform/standin/string_ops.cpp
  platform/standin/file_paths.cpp
  platform/standin/file_handles.cpp
  platform/standin/file_save.cpp
  platform/standin/folder_lock.cpp
  platform/standin/text_screen.cpp
  platform/standin/text_font.cpp
  platform/standin/environment.cpp
  platform/common/exit_duties.cpp
  # The mouse behind int 33h and the game port.
  platform/standin/mouse_driver.cpp
  platform/standin/game_port.cpp
)

# Real DOS behind platform/pc.h (the dos preset, cmake/dos.cmake).
set(BUM_DOS_PC_SOURCES
  platform/dos/start.S
  platform/dos/start_exit.cpp
  platform/dos/main_args.cpp
  platform/dos/main_c.cpp
  platform/dos/memory.cpp
  platform/dos/heap.cpp
  platform/dos/files.cpp
  platform/dos/services.cpp
  platform/dos/libc.cpp
  platform/dos/compiled_blits.cpp
  platform/dos/environment.cpp
  platform/common/exit_duties.cpp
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
  display/modes.cpp
  display/scrolling.cpp
  display/flip_request.cpp
  draw/capture.cpp
  draw/mosaic.cpp
  draw/oriented.cpp
  draw/rotated.cpp
  draw/scaled.cpp
  draw/packed.cpp
  draw/scaled_packed.cpp
  draw/text.cpp
  draw/text_font.cpp
  storage/bank_file.cpp
  storage/bank_packing.cpp
  storage/cel_file.cpp
  storage/far_span.cpp
  storage/file_stream.cpp
  storage/ovl_file.cpp
  storage/draw_pixels.cpp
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
  system/key_events.cpp
  system/key_chars.cpp
  system/timer.cpp
  system/sound.cpp
  system/bios_services.cpp
  system/bios_keys.cpp
  system/words.cpp
  system/number_text.cpp
  system/file_utilities.cpp
  system/version.cpp
  storage/wav_file.cpp
  sound/card_detect.cpp
  sound/card_dsp.cpp
  sound/mixer_card.cpp
  sound/mixer_speaker.cpp
  sound/mixer_voices.cpp
  # The mouse, its cursor and the joysticks.
  input/mouse.cpp
  input/mouse_cursor.cpp
  input/joystick.cpp
)

# The game, on the library.
set(BUM_GAME_SOURCES
  game/state.cpp
  game/holes.cpp
  game/sound_effects.cpp
  game/numbers.cpp
  game/opening.cpp
  game/best_score_file.cpp
  game/lifecycle.cpp
)

# The game's own program on the stand-in and in the browser: its mains and
# its pointer map of the holes. (The DOS programs are in cmake/dos.cmake.)
set(BUM_GAME_PROGRAM_SOURCES
  game/program/bumtor_main.cpp
  game/program/pointer_map.cpp
  game/program/end_note.cpp
  game/program/best_games.cpp
  game/program/program_options.cpp
)
set(BUM_GAME_WEB_SOURCES
  game/program/bumtor_main.cpp
  game/program/pointer_map.cpp
  game/program/end_note.cpp
  game/program/best_games.cpp
  game/program/program_options.cpp
)

# The game's art, painted from code (assets/CMakeLists.txt).
set(BUM_ART_SOURCES
  assets/canvas.cpp
  assets/art_palette.cpp
  assets/font.cpp
  assets/text_art.cpp
  assets/critter.cpp
  assets/playfield_art.cpp
  assets/help_art.cpp
  assets/target_art.cpp
  assets/strike_art.cpp
  assets/figure_art.cpp
  assets/game_art.cpp
  assets/preview_png.cpp
)

# The conformance run: the library's operations on fixed inputs and the
# machine state they leave, the same on every machine (main() is the
# machine's own).
set(BUM_CONFORMANCE_SOURCES
  tests/conformance/conformance.cpp
)
# The mode conformance run: every tweaked mode's rate, and its pictures
# scrolled and split (main() is the machine's own).
set(BUM_MODE_CONFORMANCE_SOURCES
  tests/conformance/mode_run.cpp
)

# The tests, one executable per layer (tests/CMakeLists.txt), and what they
# share.
set(BUM_TEST_SUPPORT_SOURCES
  tests/support/machine_fixture.cpp
  tests/support/gif_check.cpp
)
set(BUM_TEST_PLATFORM_SOURCES
  tests/platform/memory_test.cpp
  tests/platform/far_heap_test.cpp
  tests/platform/vga_memory_test.cpp
  tests/platform/display_timing_test.cpp
  tests/platform/scan_out_test.cpp
  tests/platform/crtc_display_test.cpp
  tests/platform/dac_test.cpp
  tests/platform/vga_registers_test.cpp
  tests/platform/interrupts_test.cpp
  tests/platform/bios_test.cpp
  tests/platform/clock_test.cpp
  tests/platform/speaker_test.cpp
  tests/platform/speaker_samples_test.cpp
  tests/platform/sound_card_test.cpp
  tests/platform/timer_channel0_test.cpp
  tests/platform/exit_duties_test.cpp
  tests/platform/string_ops_test.cpp
  tests/platform/files_test.cpp
  tests/platform/text_screen_test.cpp
  tests/platform/file_folders_test.cpp
  tests/platform/block_path_test.cpp
  tests/platform/line_path_test.cpp
  tests/platform/dos_letter_keypad_test.cpp
  tests/draw/draw_fixture.cpp
)
set(BUM_TEST_DISPLAY_SOURCES
  tests/display/display_fixture.cpp
  tests/display/screen_test.cpp
  tests/display/modes_test.cpp
  tests/display/registers_test.cpp
  tests/display/pixels_test.cpp
  tests/display/memory_copy_test.cpp
)
set(BUM_TEST_DRAW_SOURCES
  tests/draw/draw_fixture.cpp
  tests/draw/reference.cpp
  tests/draw/oriented_test.cpp
  tests/draw/scaled_test.cpp
  tests/draw/rotated_test.cpp
  tests/draw/packed_given_raw_test.cpp
  tests/draw/packed_test.cpp
  tests/storage/storage_fixture.cpp
  tests/draw/rotated_walk_test.cpp
  tests/draw/capture_test.cpp
  tests/draw/mosaic_test.cpp
  tests/draw/picture_test.cpp
  tests/draw/text_test.cpp
)
set(BUM_TEST_STORAGE_SOURCES
  tests/storage/storage_fixture.cpp
  tests/storage/rle_stream_test.cpp
  tests/storage/work_buffer_test.cpp
  tests/storage/sprite_packing_test.cpp
  tests/storage/bank_file_test.cpp
  tests/storage/picture_file_test.cpp
  tests/storage/pcx_file_test.cpp
  tests/storage/pcx_interop_test.cpp
  tests/storage/hostile_file_test.cpp
  tests/storage/saver_status_test.cpp
  tests/storage/wav_file_test.cpp
)
set(BUM_TEST_SOUND_SOURCES
  tests/sound/card_detect_test.cpp
  tests/sound/mixer_test.cpp
)
set(BUM_TEST_PALETTE_SOURCES
  tests/palette/dac_test.cpp
  tests/palette/fade_test.cpp
  tests/palette/colour_test.cpp
  tests/palette/rotate_test.cpp
  tests/palette/cycle_test.cpp
  tests/palette/palette_file_test.cpp
)
set(BUM_TEST_SYSTEM_SOURCES
  tests/system/keyboard_test.cpp
  tests/system/key_events_test.cpp
  tests/system/timer_test.cpp
  tests/system/sound_test.cpp
  tests/system/scan_codes_test.cpp
  tests/system/utilities_test.cpp
  tests/system/version_test.cpp
)
set(BUM_TEST_INPUT_SOURCES
  tests/input/mouse_test.cpp
  tests/input/mouse_cursor_test.cpp
  tests/input/joystick_test.cpp
)
set(BUM_TEST_GAME_SOURCES
  tests/game/game_test_support.cpp
  tests/game/rules_test.cpp
  tests/game/miss_sound_test.cpp
  tests/game/drawing_test.cpp
  tests/game/lifecycle_test.cpp
  tests/game/best_score_shared_test.cpp
  tests/game/pointer_map_test.cpp
  tests/game/end_note_test.cpp
  tests/game/best_games_test.cpp
  game/program/pointer_map.cpp
  game/program/end_note.cpp
  game/program/best_games.cpp
  host/pointer_keys.cpp
)
set(BUM_TEST_ASSETS_SOURCES
  tests/assets/art_test.cpp
)
set(BUM_TEST_TOOLS_SOURCES
  tests/tools/art_tool_test.cpp
  tests/tools/art_bad_input_test.cpp
  tests/tools/art_palette_test.cpp
  tests/tools/art_new_test.cpp
  tests/tools/art_fixture.cpp
  tests/host/run_program.cpp
)
# The palettes' quality, on pictures painted by code and by the asset builder.
list(APPEND BUM_TEST_TOOLS_SOURCES
  tests/tools/art_quality_test.cpp
  tests/tools/art_pictures.cpp
  tests/tools/art_picture_error.cpp
)
set(BUM_TEST_EXAMPLES_SOURCES
  tests/examples/examples_test.cpp
  tests/examples/key_examples_test.cpp
  tests/examples/input_examples_test.cpp
  tests/host/run_program.cpp
  tests/host/png_read.cpp
)
set(BUM_TEST_E2E_SOURCES
  tests/e2e/game_process.cpp
  tests/e2e/game_frames.cpp
  tests/e2e/e2e_fixture.cpp
  tests/e2e/lifecycle_e2e_test.cpp
  tests/e2e/opening_e2e_test.cpp
  tests/e2e/strikes_e2e_test.cpp
  tests/e2e/whole_game_e2e_test.cpp
  tests/e2e/sound_e2e_test.cpp
  tests/e2e/window_e2e_test.cpp
  tests/e2e/folders_e2e_test.cpp
  tests/e2e/window_run.cpp
  tests/e2e/window_play_e2e_test.cpp
  tests/e2e/gif_e2e_test.cpp
  tests/e2e/small_heap_e2e_test.cpp
  tests/e2e/shared_folder_e2e_test.cpp
  tests/e2e/play_again_outputs_e2e_test.cpp
  tests/e2e/stalled_outputs_e2e_test.cpp
)

# The front ends of the stand-in PC: the shared session, options and key
# scripts at the top of host/, captures and the inspector in their folders;
# the window's sources when SDL2 is there.
set(BUM_HOST_SOURCES
  host/options.cpp
  host/key_names.cpp
  host/key_script.cpp
  host/device_script.cpp
  host/held_keys.cpp
  host/folders.cpp
  host/pause.cpp
  host/pointer_keys.cpp
  host/program_options.cpp
  host/end_note.cpp
  host/program_image.cpp
  host/session.cpp
  host/last_screen.cpp
  host/stalled_run.cpp
  host/headless.cpp
  host/overlay.cpp
  host/capture/frame_png.cpp
  host/capture/frame_recorder.cpp
  host/capture/frame_gif.cpp
  host/capture/key_recorder.cpp
  host/capture/wav_recorder.cpp
  host/capture/output_file.cpp
  host/sound.cpp
  host/machine_view/bitmap_font.cpp
  host/machine_view/machine_view.cpp
)
set(BUM_HOST_WINDOW_SOURCES
  host/window/window.cpp
  host/window/window_draw.cpp
  host/window/window_pointer.cpp
  host/window/window_machine_view.cpp
  host/window/window_scale.cpp
  host/window/window_audio.cpp
  host/window/window_fit.cpp
  host/window/window_x11.cpp
  host/window/sdl_keys.cpp
  host/machine_view/machine_view_window.cpp
  # The machine's mouse and game port from SDL.
  host/window/window_mouse.cpp
  host/window/sdl_joystick.cpp
)

# The web front end: the stand-in in a browser tab, with the key scripts and
# held keys it shares with the others.
set(BUM_HOST_WEB_SOURCES
  host/web/web_session.cpp
  host/web/web_front_end.cpp
  host/web/page.cpp
  host/web/web_keys.cpp
  host/web/web_pointer.cpp
  host/web/web_audio.cpp
  host/web/web_mouse.cpp
  host/web/web_gamepad.cpp
  host/pointer_keys.cpp
  host/program_options.cpp
  host/key_names.cpp
  host/key_script.cpp
  host/device_script.cpp
  host/held_keys.cpp
  host/pause.cpp
  host/end_note.cpp
  host/overlay.cpp
  host/capture/key_recorder.cpp
  host/last_screen.cpp
  host/folders.cpp
  host/capture/output_file.cpp
)
# The canvas's picture, taken a changed row at a time.
list(APPEND BUM_HOST_WEB_SOURCES host/web/web_picture.cpp)
# host_main in the browser, for a program of its own (the web host library).
set(BUM_HOST_WEB_MAIN_SOURCES
  host/web/web_host_main.cpp
)

# The headers a program written on the library includes, installed under
# include/bumvga/ with their folders. The others are private to their
# subsystem.
# platform/pc.h includes its machine's inline part through the header the
# build makes, bumvga/machine_inline.h (cmake/machine_inline.cmake).
set(BUM_SEAM_HEADERS
  platform/pc.h
  platform/vga_registers.h
)
set(BUM_PC_HEADERS
  ${BUM_SEAM_HEADERS}
  platform/standin/pc_inline.h
)
set(BUM_DOS_PC_HEADERS
  ${BUM_SEAM_HEADERS}
  platform/dos/pc_inline.h
  platform/dos/letter_keypad.h
)
set(BUM_LIBRARY_HEADERS
  bumvga/bumvga.h
  display/screen.h
  display/pixels.h
  display/registers.h
  display/modes.h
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
  system/key_events.h
  system/key_chars.h
  system/timer.h
  system/sound.h
  system/scan_codes.h
  system/utilities.h
  storage/wav.h
  sound/card.h
  sound/mixer.h
  input/mouse.h
  input/mouse_cursor.h
  input/joystick.h
)
# host_main and its kin on DOS (the DOS package's bumvga::host).
set(BUM_DOS_HOST_SOURCES
  host/dos/dos_session.cpp
  host/dos/dos_program_options.cpp
)
set(BUM_HOST_HEADERS
  bumvga/host.h
  host/session.h
  host/program_options.h
)

# Shapes, colour tables and collisions (drawing for any program).
list(APPEND BUM_LIBRARY_SOURCES
  draw/shape_target.cpp
  draw/line.cpp
  draw/rectangle.cpp
  draw/ellipse.cpp
  draw/polygon.cpp
  draw/flood_fill.cpp
  draw/table_draw.cpp
  draw/collision.cpp
  palette/colour_table.cpp
  storage/bmp_file.cpp
)
list(APPEND BUM_LIBRARY_HEADERS
  draw/shapes.h
  draw/table_draw.h
  draw/collision.h
  draw/turned.h
  palette/colour_table.h
  storage/bmp.h
)
list(APPEND BUM_TEST_DRAW_SOURCES
  tests/draw/shape_fixture.cpp
  tests/draw/line_test.cpp
  tests/draw/shapes_test.cpp
  tests/draw/ellipse_test.cpp
  tests/draw/polygon_test.cpp
  tests/draw/flood_fill_test.cpp
  tests/draw/table_draw_test.cpp
  tests/draw/collision_test.cpp
  tests/draw/turned_test.cpp
)
list(APPEND BUM_TEST_PALETTE_SOURCES
  tests/palette/colour_table_test.cpp
)
list(APPEND BUM_TEST_STORAGE_SOURCES
  tests/storage/bmp_file_test.cpp
  tests/storage/bmp_interop_test.cpp
)
list(APPEND BUM_TEST_STORAGE_SOURCES
  tests/storage/other_readers.cpp
)
# The shapes' conformance run (main() is the machine's own).
set(BUM_DRAW_CONFORMANCE_SOURCES
  tests/conformance/draw_conformance.cpp
)
