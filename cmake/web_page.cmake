# The web page kit: a program on the library, built with emscripten, made
# into a folder of static files (index.html, <name>.js, <name>.wasm and,
# with data, <name>.data) that any web server can serve.
#
#   bumvga_add_web_page(target
#     [DATA file...]           # preloaded into the program's folder
#     [TITLE text]             # the page's title (default: the target's name)
#     [HELP text]              # the line under the screen
#     [STORE name]             # the browser's store of what the program writes
#     [PAGE file]              # a page of the program's own instead of the kit's
#     [OUTPUT_DIRECTORY dir])  # default: <target>-web in the current build folder
#
# The page gives the program a canvas, the keyboard and the pointer as the
# stand-in's keys, full screen (F), and a store that keeps what the program
# writes in its own folder between visits. A page of the program's own is
# configured as the kit's is (@BUMVGA_PAGE_SCRIPT@, _WASM@, _DATA@, _STORE@,
# _TITLE@, _HELP@) and includes the kit's script, page.js, as the kit's page
# does (host/web/page/page.js says what it needs of the page). Relative paths are taken
# from the current source folder; a data file generated in the build needs its
# producing target added as a dependency of the program's.
#
# BUMVGA_WEB_KIT_DIR names the folder of the page and its scripts (the
# package's config file sets it; the source tree sets it to host/web/page).

# The program's folder in the module's file system: the data files are
# preloaded there, the store keeps it (program_store.js) and host_main makes
# it current (host/web/web_host_main.cpp, given it by host/web/CMakeLists.txt).
set(BUMVGA_WEB_PROGRAM_FOLDER /program)

# Debian's emscripten runs its JavaScript tools under node with the modules
# in /usr/share/nodejs, found through NODE_PATH; a link started outside an
# environment that sets it (a plain `cmake --build`) is given it here: out
# names the variable that gets the launcher to run a link with (empty where
# nothing is needed), for a target's CXX_LINKER_LAUNCHER.
function(bumvga_web_linker_launcher out)
  set(${out} "" PARENT_SCOPE)
  if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(node_path "$ENV{NODE_PATH}")
  elseif(EXISTS /usr/share/nodejs/acorn)
    set(node_path /usr/share/nodejs)
  else()
    return()
  endif()
  set(${out} ${CMAKE_COMMAND} -E env NODE_PATH=${node_path} PARENT_SCOPE)
endfunction()

function(bumvga_add_web_page target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TITLE;HELP;STORE;PAGE;OUTPUT_DIRECTORY" "DATA")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bumvga_add_web_page: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "bumvga_add_web_page: ${target} is not built with emscripten "
                        "(configure with its toolchain file, Emscripten.cmake)")
  endif()
  if(NOT BUMVGA_WEB_KIT_DIR OR NOT EXISTS ${BUMVGA_WEB_KIT_DIR}/index.html.in)
    message(FATAL_ERROR "bumvga_add_web_page: no web page kit in '${BUMVGA_WEB_KIT_DIR}'")
  endif()
  set(kit ${BUMVGA_WEB_KIT_DIR})
  if(NOT arg_TITLE)
    set(arg_TITLE ${target})
  endif()
  if(NOT DEFINED arg_HELP)
    set(arg_HELP "Keys: the PC keyboard")
  endif()
  if(NOT arg_STORE)
    set(arg_STORE ${target})
  endif()
  # The store is mounted at /<name> in the module's file system, beside the
  # folders the module has of its own.
  if(NOT arg_STORE MATCHES "^[A-Za-z0-9_][A-Za-z0-9_.-]*$" OR
     arg_STORE MATCHES "^(tmp|home|dev|proc)$" OR "/${arg_STORE}" STREQUAL BUMVGA_WEB_PROGRAM_FOLDER)
    message(FATAL_ERROR "bumvga_add_web_page: STORE '${arg_STORE}' is not a plain name of its own")
  endif()
  set(page ${kit}/index.html.in)
  if(arg_PAGE)
    get_filename_component(page ${arg_PAGE} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}-web)
  endif()

  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  # The store's script, given the program's folder.
  set(store_js ${CMAKE_CURRENT_BINARY_DIR}/${target}-kit/program_store.js)
  configure_file(${kit}/program_store.js ${store_js} @ONLY)
  set(depends ${store_js})
  set(preloads)
  set(seen)
  foreach(file ${arg_DATA})
    get_filename_component(path ${file} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(base ${file} NAME)
    if(base IN_LIST seen)
      message(FATAL_ERROR "bumvga_add_web_page: two data files named ${base}")
    endif()
    list(APPEND seen ${base})
    list(APPEND depends ${path})
    # The program's folder: the one host_main makes current on the web.
    list(APPEND preloads "SHELL:--preload-file \"${path}@${BUMVGA_WEB_PROGRAM_FOLDER}/${base}\"")
  endforeach()

  set_target_properties(${target} PROPERTIES
    SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${arg_OUTPUT_DIRECTORY}
    LINK_DEPENDS "${depends}")
  # The module is a factory: the page starts a fresh machine for each run.
  target_link_options(${target} PRIVATE
    -sMODULARIZE=1
    -sEXPORT_NAME=bumvgaProgram
    -sENVIRONMENT=web
    -lidbfs.js
    "SHELL:--pre-js \"${store_js}\""
    ${preloads})
  bumvga_web_linker_launcher(launcher)
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${launcher})
  # Outside a Debug build the page is the fast one whatever flags the build
  # type brings: the module optimised at the link, without the run-time
  # assertions and stack checks an unoptimised link puts in, and without the
  # checked heap.
  target_link_options(${target} PRIVATE
    "$<$<NOT:$<CONFIG:Debug>>:-O3;-sASSERTIONS=0;-sSAFE_HEAP=0;-sSTACK_OVERFLOW_CHECK=0>")

  # What the page template is given.
  set(BUMVGA_PAGE_TITLE ${arg_TITLE})
  set(BUMVGA_PAGE_HELP ${arg_HELP})
  set(BUMVGA_PAGE_STORE ${arg_STORE})
  set(BUMVGA_PAGE_SCRIPT ${name}.js)
  set(BUMVGA_PAGE_WASM ${name}.wasm)
  if(arg_DATA)
    set(BUMVGA_PAGE_DATA ${name}.data)
  else()
    set(BUMVGA_PAGE_DATA "")
  endif()
  foreach(text BUMVGA_PAGE_TITLE BUMVGA_PAGE_HELP)
    string(REPLACE "&" "&amp;" ${text} "${${text}}")
    string(REPLACE "<" "&lt;" ${text} "${${text}}")
    string(REPLACE ">" "&gt;" ${text} "${${text}}")
  endforeach()
  configure_file(${page} ${arg_OUTPUT_DIRECTORY}/index.html @ONLY)
  configure_file(${kit}/page.js ${arg_OUTPUT_DIRECTORY}/page.js COPYONLY)
endfunction()
