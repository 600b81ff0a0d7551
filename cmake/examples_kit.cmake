# The examples in every kit, in share/bumvga/examples/: the sources the
# machine builds, a CMakeLists.txt that builds them from the kit alone
# (examples/kit/CMakeLists.txt) and, in the stand-in's kit, the art they
# read (data/). Included by cmake/package.cmake and cmake/dos-package.cmake.
set(bum_examples_dir ${CMAKE_INSTALL_DATADIR}/bumvga/examples)
if(BUM_DOS)
  set(bum_kit_examples key_events timer mouse joystick scroller sound_board)
elseif(EMSCRIPTEN)
  set(bum_kit_examples key_events timer mouse joystick scroller)
else()
  set(bum_kit_examples orientations zoom_rotate mosaic palette_effects viewer keyboard shapes collide
                       key_events timer mouse joystick sound_board scroller)
  install(FILES ${BUM_GAME_DATA_DIR}/bumtor.spr ${BUM_GAME_DATA_DIR}/buback.pcx
          DESTINATION ${bum_examples_dir}/data)
endif()
list(TRANSFORM bum_kit_examples PREPEND ${PROJECT_SOURCE_DIR}/examples/)
list(TRANSFORM bum_kit_examples APPEND .cpp)
# The headers the examples share (their text helpers, say) go beside them.
file(GLOB bum_kit_example_headers ${PROJECT_SOURCE_DIR}/examples/*.h)
install(FILES ${bum_kit_examples} ${bum_kit_example_headers} ${PROJECT_SOURCE_DIR}/examples/kit/CMakeLists.txt
        DESTINATION ${bum_examples_dir})
