#!/usr/bin/env python3
"""Search speed of vorn beside Debian's glaurung, toga2 and ethereal-chess, in one run.

Every engine searches the bench positions (src/frontend/bench.cpp) single-threaded with
"go movetime T"; its speed is the sum of the nodes over the sum of the times taken from
the last "info" line that carries both. vorn's own bench (fixed depth) is run too.
Engines are run one after the other so that they do not compete for the processor.

    python3 tools/speed_vs_peers.py [--vorn build/vorn] [--bench build/bench] [--movetime 1000]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PEERS = ["glaurung", "toga2", "ethereal-chess"]


def bench_positions():
    text = open(os.path.join(HERE, "..", "src", "frontend", "bench.cpp")).read()
    start = text.index("BENCH_POSITIONS[BENCH_POSITION_COUNT] = {")
    body = text[start:text.index("};", start)]
    return re.findall(r'"([^"]+)"', body)


def is_chess960(fen):
    castling = fen.split()[2]
    return castling != "-" and any(c not in "KQkq" for c in castling)


class Uci:
    def __init__(self, path):
        self.p = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.options = set()
        self.send("uci")
        for line in self.until("uciok"):
            m = re.match(r"option name (.+?) type ", line)
            if m:
                self.options.add(m.group(1))

    def send(self, text):
        self.p.stdin.write(text + "\n")
        self.p.stdin.flush()

    def until(self, prefix, timeout=60):
        lines = []
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("engine ended")
            line = line.strip()
            lines.append(line)
            if line.startswith(prefix):
                return lines
        raise RuntimeError("timeout waiting for " + prefix)

    def set(self, name, value):
        if name in self.options:
            self.send("setoption name %s value %s" % (name, value))

    def quit(self):
        try:
            self.send("quit")
            self.p.wait(5)
        except Exception:
            self.p.kill()


def last_nodes_and_time(lines):
    for line in reversed(lines):
        words = line.split()
        if words[:1] == ["info"] and "nodes" in words and "time" in words:
            nodes = int(words[words.index("nodes") + 1])
            ms = int(words[words.index("time") + 1])
            if ms > 0:
                return nodes, ms
    return None


def measure(path, positions, movetime):
    e = Uci(path)
    e.set("Threads", 1)
    nodes = ms = searched = skipped = 0
    for fen in positions:
        c960 = is_chess960(fen)
        if c960 and "UCI_Chess960" not in e.options:
            skipped += 1
            continue
        e.set("UCI_Chess960", "true" if c960 else "false")
        e.send("ucinewgame")
        e.send("position fen " + fen)
        e.send("isready")
        e.until("readyok")
        e.send("go movetime %d" % movetime)
        got = last_nodes_and_time(e.until("bestmove", timeout=movetime / 1000.0 + 30))
        if got:
            nodes += got[0]
            ms += got[1]
            searched += 1
    e.quit()
    return nodes, ms, searched, skipped


def vorn_bench(path):
    out = subprocess.run([path], capture_output=True, text=True, check=True).stdout
    sig = re.search(r"bench signature: (\d+)", out).group(1)
    nps = float(re.search(r"nps: (\d+)", out).group(1))
    return sig, nps


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--vorn", default=os.path.join(HERE, "..", "build", "vorn"))
    ap.add_argument("--bench", default=None)
    ap.add_argument("--movetime", type=int, default=1000)
    args = ap.parse_args()
    bench = args.bench or os.path.join(os.path.dirname(args.vorn), "bench")
    positions = bench_positions()

    rows = []
    for name, path in [("vorn", args.vorn)] + [(p, shutil.which(p) or "/usr/games/" + p) for p in PEERS]:
        if not os.path.exists(path):
            print("%s: not found, skipped" % name)
            continue
        nodes, ms, searched, skipped = measure(path, positions, args.movetime)
        rows.append((name, nodes, ms, searched, skipped))

    print("go movetime %d, %d positions, one thread" % (args.movetime, len(positions)))
    print("%-16s %10s %14s %10s %12s" % ("engine", "positions", "nodes", "ms", "nps"))
    peer_best = 0.0
    vorn_nps = 0.0
    for name, nodes, ms, searched, skipped in rows:
        nps = nodes * 1000.0 / ms if ms else 0.0
        note = " (%d Chess960 positions skipped)" % skipped if skipped else ""
        print("%-16s %10d %14d %10d %12.0f%s" % (name, searched, nodes, ms, nps, note))
        if name == "vorn":
            vorn_nps = nps
        else:
            peer_best = max(peer_best, nps)
    if os.path.exists(bench):
        sig, nps = vorn_bench(bench)
        print("%-16s %10s %14s %10s %12.0f  (fixed depth, signature %s)" % ("vorn bench", "", "", "", nps, sig))
    if peer_best:
        print("vorn / fastest peer: %.2f (go movetime)" % (vorn_nps / peer_best))


if __name__ == "__main__":
    sys.exit(main())
