# The WebAssembly build (cmake/emscripten.cmake): one engine module, run by two hosts.
#   web/vorn-worker.js, .wasm  the engine in a Web Worker, or a node worker_thread
#   web/vorn-client.js         the page's side: startEngine({workerUrl, onLine})
#   web/input-ring.mjs         the writing side of the input ring, for both hosts
#   vorn.js                    the command-line form: node vorn.js [bench]
set(VORN_WASM_DIR ${CMAKE_SOURCE_DIR}/wasm)
set_target_properties(vorn PROPERTIES OUTPUT_NAME vorn-worker RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/web)
target_link_options(vorn PRIVATE
  # A worker of either kind: the page's and node's.
  -sENVIRONMENT=worker,node
  # Tables are set by the options: memory grows to 2 GB, past which an allocation fails (and
  # is reported) instead of the module ending.
  -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2147483648
  -sTOTAL_STACK=8388608
  # main's return ends the worker (and under node the process, with its status).
  -sEXIT_RUNTIME=1
  # No files: standard output and error are written by the host.
  -sFILESYSTEM=0
  --js-library ${VORN_WASM_DIR}/host.js
  --pre-js ${VORN_WASM_DIR}/engine-pre.js)
set_property(TARGET vorn APPEND PROPERTY LINK_DEPENDS ${VORN_WASM_DIR}/host.js ${VORN_WASM_DIR}/engine-pre.js)
configure_file(${VORN_WASM_DIR}/vorn.js ${CMAKE_BINARY_DIR}/vorn.js COPYONLY)
configure_file(${VORN_WASM_DIR}/vorn-client.js ${CMAKE_BINARY_DIR}/web/vorn-client.js COPYONLY)
configure_file(${VORN_WASM_DIR}/input-ring.mjs ${CMAKE_BINARY_DIR}/web/input-ring.mjs COPYONLY)

# The tests: the bench signature and the one-thread protocol tests against `node vorn.js`,
# started through the wrapper vorn-node (the harness starts one program).
find_program(VORN_NODE NAMES node nodejs)
enable_testing()
if(NOT VORN_NODE)
  message(STATUS "node not found: no tests for the WebAssembly build")
  return()
endif()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/vorn-node
     CONTENT "#!/bin/sh
exec ${VORN_NODE} ${CMAKE_BINARY_DIR}/vorn.js \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

include(${CMAKE_SOURCE_DIR}/cmake/engine-tests.cmake)
# test_threads: the build has one search thread.
vorn_engine_tests(vorn_wasm ${CMAKE_BINARY_DIR}/vorn-node TIMEOUT 600 BENCH_TIMEOUT 900
                  SKIP test_threads ENVIRONMENT VORN_UNDER_NODE=1)
