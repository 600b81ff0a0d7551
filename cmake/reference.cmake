# The reference: every public header of the kit, staged as the kit installs
# it (include/bumvga/...), made into HTML and XML by Doxygen from the
# headers' own comments (docs/reference/doc_filter.py), and installed in
# share/doc/bumvga/reference/ beside the guide. Doxygen's warnings (a
# comment it cannot read, a reference it cannot resolve, a public name with
# no comment of its own) fail the build.
# docs/reference/check_reference.py checks that every public name of the
# installed headers is in it.
#   bum_reference(<what the kit is> <source-relative header>... EXTRA <absolute header>...)
find_program(BUM_DOXYGEN doxygen)
find_package(Python3 COMPONENTS Interpreter)

function(bum_reference brief)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXTRA")
  if(NOT BUM_DOXYGEN OR NOT Python3_Interpreter_FOUND)
    message(STATUS "No doxygen (scripts/deps.sh installs it): the kit goes without its reference")
    return()
  endif()
  set(BUM_REF_STAGE ${PROJECT_BINARY_DIR}/reference/stage)
  set(BUM_REF_OUT ${PROJECT_BINARY_DIR}/reference)
  set(BUM_REF_BRIEF "${brief}")
  set(BUM_REF_WARN_UNDOCUMENTED YES)
  configure_file(${PROJECT_SOURCE_DIR}/docs/reference/Doxyfile.in ${BUM_REF_OUT}/Doxyfile @ONLY)
  set(copies)
  set(depends)
  set(folders ${BUM_REF_STAGE}/include/bumvga)
  foreach(header ${arg_UNPARSED_ARGUMENTS})
    get_filename_component(folder ${header} DIRECTORY)
    string(REGEX REPLACE "^bumvga$" "" folder "${folder}")
    list(APPEND folders ${BUM_REF_STAGE}/include/bumvga/${folder})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${header}
         ${BUM_REF_STAGE}/include/bumvga/${folder}/)
    list(APPEND depends ${PROJECT_SOURCE_DIR}/${header})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(header ${arg_EXTRA})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${header} ${BUM_REF_STAGE}/include/bumvga/)
    list(APPEND depends ${header})
  endforeach()
  add_custom_command(OUTPUT ${BUM_REF_OUT}/html/index.html ${BUM_REF_OUT}/xml/index.xml
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${BUM_REF_STAGE} ${BUM_REF_OUT}/html ${BUM_REF_OUT}/xml
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folders}
    ${copies}
    COMMAND ${BUM_DOXYGEN} ${BUM_REF_OUT}/Doxyfile
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/docs/reference/doc_filter.py ${BUM_REF_OUT}/Doxyfile
    WORKING_DIRECTORY ${BUM_REF_OUT}
    COMMENT "The reference, by Doxygen"
    VERBATIM)
  add_custom_target(reference ALL DEPENDS ${BUM_REF_OUT}/html/index.html)
  install(DIRECTORY ${BUM_REF_OUT}/html ${BUM_REF_OUT}/xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/bumvga/reference)
endfunction()
