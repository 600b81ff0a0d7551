# Three kits share one set of file names (libbumvga.a, lib/cmake/bumvga/,
# include/bumvga/): the stand-in's, the DOS one and the web one. Each is
# installed to a prefix of its own, and these rules keep one from landing
# on another:
#
# - the DOS and web builds default to a prefix of their own, not the
#   native /usr/local;
# - an install into a prefix that holds another machine's kit stops before
#   it writes a file, naming both (the marker lib/cmake/bumvga/machine.txt
#   says which kit a prefix holds);
# - the package's version file says which machine a kit is for when it
#   refuses a project built for another (cmake/kit_version_check.cmake.in).
#
#   bum_kit_guard(<machine> <what it is, for messages> <default prefix or "">)
# machine is one of standin, dos, web.
function(bum_kit_guard machine text default_prefix)
  if(default_prefix AND (CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT OR
                         (EMSCRIPTEN AND CMAKE_INSTALL_PREFIX STREQUAL EMSCRIPTEN_SYSROOT)))
    set(CMAKE_INSTALL_PREFIX ${default_prefix} CACHE PATH "Where the kit is installed" FORCE)
  endif()
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/bumvga)
  # Runs before any other install rule of the kit: the including file calls
  # this before its first install().
  install(CODE "
    set(bum_marker \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${package_dir}/machine.txt\")
    if(EXISTS \"\${bum_marker}\")
      file(STRINGS \"\${bum_marker}\" bum_found LIMIT_COUNT 1)
      string(REGEX MATCH \"^[a-z]+\" bum_found_machine \"\${bum_found}\")
      string(FIND \"\${bum_found}\" \" \" bum_space)
      math(EXPR bum_space \"\${bum_space} + 1\")
      string(SUBSTRING \"\${bum_found}\" \${bum_space} -1 bum_found_text)
      if(NOT bum_found_machine STREQUAL \"${machine}\")
        message(FATAL_ERROR \"\${CMAKE_INSTALL_PREFIX} already holds another of bumvga's kits, \${bum_found_text}; \"
                \"this is ${text}: install each kit to a prefix of its own (cmake --install ... --prefix DIR)\")
      endif()
    endif()")
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/kit-machine.txt "${machine} ${text}\n")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kit-machine.txt DESTINATION ${package_dir} RENAME machine.txt)
endfunction()

# The version file: the machine's check first, so that a refusal says what
# the found kit is for, then CMake's own of the version and pointer size.
#   bum_kit_version_file(<machine> <what it is> <output file>)
function(bum_kit_version_file machine text out)
  write_basic_package_version_file(${out}.basic VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  file(READ ${out}.basic basic)
  set(BUM_KIT_MACHINE ${machine})
  set(BUM_KIT_TEXT "${text}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kit_version_check.cmake.in ${out}.check @ONLY)
  file(READ ${out}.check check)
  file(WRITE ${out} "${check}\n${basic}")
endfunction()
