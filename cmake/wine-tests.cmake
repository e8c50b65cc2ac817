# The Windows build's tests, under Debian's wine (packages wine, wine64, wine64-preloader; without
# the preloader a program's start fails now and then): the protocol tests and the bench
# signature, run against vorn.exe through the wrapper vorn-wine, which starts it in a wine
# prefix of this build directory's own, its input an anonymous pipe as a Windows GUI gives it
# (wine-pipe-relay.cpp). The unit tests are the Linux build's.
find_program(VORN_WINE NAMES wine)
find_program(VORN_WINESERVER NAMES wineserver)
find_program(VORN_WINEBOOT NAMES wineboot)
if(NOT VORN_WINE OR NOT VORN_WINESERVER OR NOT VORN_WINEBOOT)
  message(STATUS "wine not found: no tests for the Windows build (apt-get install wine wine64 wine64-preloader)")
  return()
endif()

add_executable(wine-pipe-relay ${CMAKE_SOURCE_DIR}/cmake/wine-pipe-relay.cpp)
target_compile_options(wine-pipe-relay PRIVATE -municode)
target_link_options(wine-pipe-relay PRIVATE -municode)

set(VORN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/vorn-wine
     CONTENT "#!/bin/sh
# vorn.exe under wine, in the prefix of its build directory, its input a pipe of wine's own
# (see wine-pipe-relay.cpp); with VORN_WINE_HOST_PIPE=1 its input is this script's own, as
# xboard and polyglot on Linux give it.
WINEPREFIX=\"${VORN_WINEPREFIX}\"
WINEDEBUG=\"\${WINEDEBUG:--all}\"
export WINEPREFIX WINEDEBUG
if [ -n \"\${VORN_WINE_HOST_PIPE:-}\" ]; then
  exec ${VORN_WINE} \"Z:$<TARGET_FILE:vorn>\" \"$@\"
fi
exec ${VORN_WINE} \"$<TARGET_FILE:wine-pipe-relay>\" \"Z:$<TARGET_FILE:vorn>\" \"$@\"
"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# One wine session for the whole run, started before the first test (wine-session.sh).
add_test(NAME wine_session_start COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh start ${VORN_WINEPREFIX})
set_tests_properties(wine_session_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 600)
add_test(NAME wine_session_stop COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh stop ${VORN_WINEPREFIX})
set_tests_properties(wine_session_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# The tests skip what cannot apply to a Windows program run by wine.
include(${CMAKE_SOURCE_DIR}/cmake/engine-tests.cmake)
vorn_engine_tests(vorn_exe ${CMAKE_BINARY_DIR}/vorn-wine TIMEOUT 600 BENCH_TIMEOUT 900
                  ENVIRONMENT VORN_UNDER_WINE=1 FIXTURE wine)
