#!/usr/bin/env python3
"""Measures how far past its budget a timed search runs: for each position, "go movetime T"
and the wall time from sending "go" to reading "bestmove". The overshoot (that time minus
T) is what the clock safety margin has to cover.

    python3 tools/time_overshoot.py build/vorn32 [movetime_ms] [rounds]
"""
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def bench_positions():
    text = open(os.path.join(HERE, "..", "src", "frontend", "bench.cpp")).read()
    start = text.index("BENCH_POSITIONS[BENCH_POSITION_COUNT] = {")
    body = text[start:text.index("};", start)]
    return re.findall(r'"([^"]+)"', body)


def main():
    engine = sys.argv[1]
    movetime = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(s):
        p.stdin.write(s + "\n")
        p.stdin.flush()

    def wait_for(prefix):
        while True:
            line = p.stdout.readline()
            if not line:
                raise SystemExit("engine ended")
            if line.startswith(prefix):
                return line

    send("uci")
    wait_for("uciok")
    overs = []
    for _ in range(rounds):
        for fen in bench_positions():
            send("ucinewgame")
            send("position fen " + fen)
            send("isready")
            wait_for("readyok")
            start = time.monotonic()
            send("go movetime %d" % movetime)
            wait_for("bestmove")
            overs.append((time.monotonic() - start) * 1000.0 - movetime)
    send("quit")
    p.wait()
    overs.sort()
    print("%s: movetime %d ms, %d searches: overshoot min %.1f median %.1f max %.1f ms"
          % (os.path.basename(engine), movetime, len(overs), overs[0], overs[len(overs) // 2], overs[-1]))


if __name__ == "__main__":
    main()
