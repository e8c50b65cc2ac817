#!/usr/bin/env python3
"""Search speed of vorn beside Debian's glaurung, toga2 and ethereal-chess, in one run.

Every engine searches the bench positions (src/frontend/bench.cpp) single-threaded with
"go movetime T"; its speed is the sum of the nodes over the sum of the times taken from
the last "info" line that carries both. The engines take turns position by position (one
search at a time, so that they do not compete for the processor, and a drift in the
machine's speed reaches all of them). Besides the totals, the geometric mean over the
positions of vorn's speed over the fastest peer's is printed, which weighs every position
alike. vorn's own bench (fixed depth) is run too.

    python3 tools/speed_vs_peers.py [--vorn build/vorn] [--bench build/bench] [--movetime 1000]
"""
import argparse
import math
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


def search_once(e, fen, movetime):
    """nodes and ms of one search, or None (Chess960 without support, or no figures)."""
    c960 = is_chess960(fen)
    if c960 and "UCI_Chess960" not in e.options:
        return None
    e.set("UCI_Chess960", "true" if c960 else "false")
    e.send("ucinewgame")
    e.send("position fen " + fen)
    e.send("isready")
    e.until("readyok")
    e.send("go movetime %d" % movetime)
    return last_nodes_and_time(e.until("bestmove", timeout=movetime / 1000.0 + 30))


def measure(engines, positions, movetime):
    """Per engine name, the (nodes, ms) of each position (None where not searched)."""
    procs = []
    for name, path in engines:
        e = Uci(path)
        e.set("Threads", 1)
        procs.append((name, e))
    results = {name: [] for name, _ in engines}
    for fen in positions:
        for name, e in procs:
            results[name].append(search_once(e, fen, movetime))
    for _, e in procs:
        e.quit()
    return results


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

    engines = []
    for name, path in [("vorn", args.vorn)] + [(p, shutil.which(p) or "/usr/games/" + p) for p in PEERS]:
        if not os.path.exists(path):
            print("%s: not found, skipped" % name)
            continue
        engines.append((name, path))
    results = measure(engines, positions, args.movetime)

    print("go movetime %d, %d positions, one thread, engines in turn position by position" %
          (args.movetime, len(positions)))
    print("%-16s %10s %14s %10s %12s" % ("engine", "positions", "nodes", "ms", "nps"))
    peer_best = 0.0
    peer_best_name = None
    vorn_nps = 0.0
    for name, _ in engines:
        got = [r for r in results[name] if r]
        nodes = sum(r[0] for r in got)
        ms = sum(r[1] for r in got)
        skipped = len(positions) - len(got)
        nps = nodes * 1000.0 / ms if ms else 0.0
        note = " (%d positions not searched)" % skipped if skipped else ""
        print("%-16s %10d %14d %10d %12.0f%s" % (name, len(got), nodes, ms, nps, note))
        if name == "vorn":
            vorn_nps = nps
        elif nps > peer_best:
            peer_best, peer_best_name = nps, name
    if os.path.exists(bench):
        sig, nps = vorn_bench(bench)
        print("%-16s %10s %14s %10s %12.0f  (fixed depth, signature %s)" % ("vorn bench", "", "", "", nps, sig))
    if peer_best:
        print("vorn / fastest peer (%s): %.2f (go movetime, totals)" % (peer_best_name, vorn_nps / peer_best))
        logs = []
        for mine, theirs in zip(results["vorn"], results[peer_best_name]):
            if mine and theirs:
                logs.append(math.log((mine[0] / mine[1]) / (theirs[0] / theirs[1])))
        if logs:
            print("vorn / %s per position: geometric mean %.2f over %d positions" %
                  (peer_best_name, math.exp(sum(logs) / len(logs)), len(logs)))


if __name__ == "__main__":
    sys.exit(main())
