#!/bin/sh
# The wine session of the Windows build's tests.
#   wine-session.sh start PREFIX   makes the prefix if it is missing, and starts its session
#   wine-session.sh stop PREFIX    ends the session (its server and every process in it)
# The session's own processes (services.exe and the rest) are started here, away from any
# test: started by a test's engine they would inherit its output pipes and hold them open for
# seconds after it ends. The server outlives each test's processes; were "stop" never run,
# it ends by itself a minute after the last of them.
set -e
WINEPREFIX=$2
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
case $1 in
  start)
    mkdir -p "$WINEPREFIX"
    # The server goes into the background holding what it was given: nothing of ctest's.
    wineserver -p60 </dev/null >/dev/null 2>"$WINEPREFIX/wineserver.log" || {
      cat "$WINEPREFIX/wineserver.log" >&2
      exit 1
    }
    if [ -f "$WINEPREFIX/system.reg" ]; then
      wineboot </dev/null >/dev/null 2>&1
    else
      # The first start in a new prefix takes a while; Mono and Gecko are not needed here.
      echo "Making the wine prefix $WINEPREFIX"
      WINEDLLOVERRIDES=mscoree,mshtml= wineboot -i </dev/null >/dev/null 2>&1
    fi
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *)
    echo "usage: $0 start|stop PREFIX" >&2
    exit 2
    ;;
esac
