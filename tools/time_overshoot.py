#!/usr/bin/env python3
"""Measures how far past its budget a timed search runs: for each position, "go movetime T"
and the wall time from sending "go" to reading "bestmove". The overshoot (that time minus
T) is what the clock safety margin has to cover.

    python3 tools/time_overshoot.py build/vorn32 [movetime_ms] [rounds]
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import bench_positions, start_uci, sync  # noqa: E402


def main():
    engine = sys.argv[1]
    movetime = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    overs = []
    with start_uci(engine, timeout=movetime / 1000.0 + 20) as e:
        for _ in range(rounds):
            for fen in bench_positions():
                e.send("ucinewgame", "position fen " + fen)
                sync(e)
                start = time.monotonic()
                e.send("go movetime %d" % movetime)
                e.read_until("bestmove")
                overs.append((time.monotonic() - start) * 1000.0 - movetime)
        e.quit()
    overs.sort()
    print("%s: movetime %d ms, %d searches: overshoot min %.1f median %.1f max %.1f ms"
          % (os.path.basename(engine), movetime, len(overs), overs[0], overs[len(overs) // 2], overs[-1]))


if __name__ == "__main__":
    main()
