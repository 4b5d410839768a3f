# The browser build (emcmake cmake ...): SDL2 and its libraries come from the
# prefix that tools/web/build_deps.sh fills, the game links into a page in
# ${CMAKE_BINARY_DIR}/site. Included from the top level when EMSCRIPTEN is set.
#
#   sprinkle_web_site(<executable target>)
#
# Targets made here: WebDeps::SDL2, WebDeps::SDL2_image, WebDeps::SDL2_ttf,
# WebDeps::freetype, WebDeps::stb_vorbis and, for code written against pkg-config's
# names, PkgConfig::SDL2 (the SDL four) and PkgConfig::STB; nlohmann_json::nlohmann_json and
# CLI11::CLI11 from Debian's headers when nothing has defined them.
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "cmake/Web.cmake is for the browser build (emcmake cmake)")
endif()
include_guard(GLOBAL)
# The repository this file belongs to (not necessarily the project including it).
get_filename_component(SPRINKLE_WEB_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

set(SPRINKLE_WEB_DEPS "${SPRINKLE_WEB_ROOT}/build-web/deps" CACHE PATH
  "prefix with SDL2 and its libraries built for the web (tools/web/build_deps.sh)")
set(SPRINKLE_WEB_DATA_DIR "/libsdl/SprinkleLane/sprinkle-lane" CACHE STRING
  "folder of the saved progress in the page's file system (kept in IndexedDB)")
# The game's first font path: the bundled copy sits where the desktop finds
# Debian's, so the same code loads it.
set(SPRINKLE_WEB_FONT "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf" CACHE FILEPATH
  "Comic Neue Bold (fonts-comic-neue), bundled with the site")
set(SPRINKLE_WEB_FONT_PATH "${SPRINKLE_WEB_FONT}" CACHE STRING
  "where the page's file system holds the bundled font")
set(SPRINKLE_WEB_FONT_LICENCE "/usr/share/doc/fonts-comic-neue/copyright" CACHE FILEPATH
  "the bundled font's licence")
set(SPRINKLE_WEB_STACK 4194304 CACHE STRING "the wasm stack in bytes")
set(SPRINKLE_WEB_ENVIRONMENT web CACHE STRING "where the page's code may run (-sENVIRONMENT)")

# --- the libraries ------------------------------------------------------------
set(_web_lib "${SPRINKLE_WEB_DEPS}/lib")
set(_web_inc "${SPRINKLE_WEB_DEPS}/include")
foreach(lib SDL2 SDL2_image SDL2_ttf freetype stb_vorbis)
  if(NOT EXISTS "${_web_lib}/lib${lib}.a")
    message(FATAL_ERROR "${_web_lib}/lib${lib}.a is missing: run tools/web/build_deps.sh "
      "(make web does), or point SPRINKLE_WEB_DEPS at its prefix")
  endif()
endforeach()

function(_sprinkle_web_import name file)
  if(TARGET WebDeps::${name})
    return()
  endif()
  add_library(WebDeps::${name} STATIC IMPORTED GLOBAL)
  set_target_properties(WebDeps::${name} PROPERTIES IMPORTED_LOCATION "${_web_lib}/${file}")
  target_link_libraries(WebDeps::${name} INTERFACE ${ARGN})
endfunction()
_sprinkle_web_import(SDL2 libSDL2.a)
# The game includes <SDL.h> as with pkg-config's -I.../SDL2.
target_include_directories(WebDeps::SDL2 INTERFACE "${_web_inc}/SDL2" "${_web_inc}")
_sprinkle_web_import(freetype libfreetype.a)
target_include_directories(WebDeps::freetype INTERFACE "${_web_inc}/freetype2")
_sprinkle_web_import(SDL2_image libSDL2_image.a WebDeps::SDL2)
_sprinkle_web_import(SDL2_ttf libSDL2_ttf.a WebDeps::SDL2 WebDeps::freetype)
if(NOT TARGET PkgConfig::SDL2)
  add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::SDL2 INTERFACE WebDeps::SDL2_image WebDeps::SDL2_ttf WebDeps::SDL2)
endif()
# The mixer's Ogg decoder, included as <stb_vorbis.h> as with pkg-config's -I.../stb.
_sprinkle_web_import(stb_vorbis libstb_vorbis.a)
target_include_directories(WebDeps::stb_vorbis INTERFACE "${_web_inc}/stb")
if(NOT TARGET PkgConfig::STB)
  add_library(PkgConfig::STB INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PkgConfig::STB INTERFACE WebDeps::stb_vorbis)
endif()

# Header-only libraries from Debian. /usr/include itself must not be on the path
# (its C library headers would hide emscripten's), so each gets a folder of its own.
function(_sprinkle_web_headers target folder)
  if(TARGET ${target})
    return()
  endif()
  if(NOT EXISTS "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing (Debian's headers for ${target})")
  endif()
  set(root "${CMAKE_BINARY_DIR}/web-headers/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "/usr/include/${folder}" "${root}/${folder}" SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE "${root}")
endfunction()
_sprinkle_web_headers(nlohmann_json::nlohmann_json nlohmann)
_sprinkle_web_headers(CLI11::CLI11 CLI)

# --- flags for everything built here -------------------------------------------
# The game catches library exceptions; emscripten turns them off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# --- the site ------------------------------------------------------------------
set(SPRINKLE_WEB_SITE "${CMAKE_BINARY_DIR}/site")

function(sprinkle_web_site target)
  set(site "${SPRINKLE_WEB_SITE}")
  set(web "${SPRINKLE_WEB_ROOT}/web")
  file(MAKE_DIRECTORY "${site}/licences")
  # SDL's JS glue needs these, which emscripten's own SDL port would add; the
  # @file form keeps the $ out of every shell and generator on the way.
  set(js_deps "${CMAKE_BINARY_DIR}/web-js-deps.json")
  file(WRITE "${js_deps}" "[\"$autoResumeAudioContext\",\"$dynCall\"]\n")

  if(NOT EXISTS "${SPRINKLE_WEB_FONT}")
    message(FATAL_ERROR "${SPRINKLE_WEB_FONT} is missing: apt-get install fonts-comic-neue")
  endif()
  set(font "${CMAKE_BINARY_DIR}/web-fonts/ComicNeue-Bold.otf")
  configure_file("${SPRINKLE_WEB_FONT}" "${font}" COPYONLY)
  configure_file("${SPRINKLE_WEB_FONT_LICENCE}" "${site}/licences/comic-neue.txt" COPYONLY)

  # The page mounts the save folder before main runs: it is written into the shell.
  set(shell "${CMAKE_BINARY_DIR}/web-shell.html")
  configure_file("${web}/shell.html" "${shell}" @ONLY)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${SPRINKLE_WEB_ROOT}/assets/*")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME index
    SUFFIX ".html"
    RUNTIME_OUTPUT_DIRECTORY "${site}"
    LINK_DEPENDS "${shell};${js_deps};${font};${assets}")
  target_link_options(${target} PRIVATE
    "SHELL:--shell-file ${shell}"
    # Assets beside the executable, where the game looks first.
    "SHELL:--preload-file ${SPRINKLE_WEB_ROOT}/assets@/assets"
    "SHELL:--preload-file ${font}@${SPRINKLE_WEB_FONT_PATH}"
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    -lidbfs.js
    -sMINIFY_HTML=0
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${js_deps}"
    "-sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency"
    -sTOTAL_STACK=${SPRINKLE_WEB_STACK}
    -sENVIRONMENT=${SPRINKLE_WEB_ENVIRONMENT})
endfunction()
