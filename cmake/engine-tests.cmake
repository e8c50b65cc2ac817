# The tests that drive a build of the engine from outside, through its standard input and
# output: every protocol test of tests/protocol and every recorded bench signature. Included
# for the native builds (tests/CMakeLists.txt), vorn.exe under wine (cmake/wine-tests.cmake)
# and the WebAssembly build under node (wasm/wasm.cmake).
find_program(VORN_HOST_PYTHON NAMES python3 REQUIRED)
set(VORN_TESTS_DIR ${CMAKE_SOURCE_DIR}/tests)

# The bench signatures every build must give, one entry a bench: its file in tests/data, then
# the words that follow "bench" on the command line to run it (none for the plain bench).
set(VORN_BENCH_SIGNATURES
    "bench.signature"
    "bench_strong.signature strong")

# vorn_engine_tests(<build> <program> [TIMEOUT <s>] [BENCH_TIMEOUT <s>] [SKIP <test>...]
#                   [ENVIRONMENT <var=value>...] [FIXTURE <fixture>])
# <program> starts the engine: a target's file, or a wrapper script that runs it. The tests
# are <test>_<build> (label protocol) and bench_signature[_<words>]_<build>; SKIP leaves out
# protocol tests by name, ENVIRONMENT is set for all of them, FIXTURE is required by all.
function(vorn_engine_tests build program)
  cmake_parse_arguments(ARG "" "TIMEOUT;BENCH_TIMEOUT;FIXTURE" "SKIP;ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(NOT ARG_BENCH_TIMEOUT)
    set(ARG_BENCH_TIMEOUT 600)
  endif()
  set(tests "")
  file(GLOB scripts CONFIGURE_DEPENDS ${VORN_TESTS_DIR}/protocol/test_*.py)
  foreach(script ${scripts})
    get_filename_component(test ${script} NAME_WE)
    if(test IN_LIST ARG_SKIP)
      continue()
    endif()
    add_test(NAME ${test}_${build} COMMAND ${VORN_HOST_PYTHON} ${script} ${program}
             WORKING_DIRECTORY ${VORN_TESTS_DIR}/protocol)
    set_tests_properties(${test}_${build} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS protocol)
    list(APPEND tests ${test}_${build})
  endforeach()
  foreach(entry ${VORN_BENCH_SIGNATURES})
    separate_arguments(words UNIX_COMMAND "${entry}")
    list(POP_FRONT words file)
    string(JOIN _ test bench_signature ${words} ${build})
    add_test(NAME ${test}
             COMMAND ${VORN_HOST_PYTHON} ${VORN_TESTS_DIR}/bench_check.py ${program}
                     ${VORN_TESTS_DIR}/data/${file} ${words})
    set_tests_properties(${test} PROPERTIES TIMEOUT ${ARG_BENCH_TIMEOUT})
    list(APPEND tests ${test})
  endforeach()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${tests} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_FIXTURE)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED ${ARG_FIXTURE})
  endif()
endfunction()
