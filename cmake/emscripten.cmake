# WebAssembly with Debian's emscripten (package emscripten):
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake
# Builds the engine for node and for a browser's Web Worker (wasm/wasm.cmake).
find_program(VORN_EMCC NAMES emcc)
if(NOT VORN_EMCC)
  message(FATAL_ERROR "No emscripten compiler: apt-get install emscripten")
endif()
get_filename_component(VORN_EMCC_REAL ${VORN_EMCC} REALPATH)
get_filename_component(VORN_EMSCRIPTEN_ROOT ${VORN_EMCC_REAL} DIRECTORY)
# Debian's emcc is a wrapper script beside the tools; another install has emcc in its root.
if(NOT EXISTS ${VORN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)
  get_filename_component(VORN_EMSCRIPTEN_ROOT ${VORN_EMCC} DIRECTORY)
endif()
include(${VORN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# em++'s JavaScript optimizer loads modules (acorn) that Debian installs in /usr/share/nodejs,
# where a node of another origin does not look by itself.
if(EXISTS /usr/share/nodejs)
  set(ENV{NODE_PATH} /usr/share/nodejs)
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
