#!/usr/bin/env python3
"""How the search scales with the Threads option, and its speed beside other engines, on the
bench positions.

(a) speed: "go movetime T" per position after "ucinewgame"; the nodes and time of the
    search's last report give, per thread count, total nodes / total time, the ratio to the
    first thread count (normally 1) and the geometric mean of the per-position ratios. With
    --peers, other UCI engines (Debian's glaurung, toga2, ethereal-chess, ...) search the same
    positions at the first thread count beside vorn; one that lacks UCI_Chess960 skips the
    Chess960 positions, and its ratios are over the positions both searched.
(b) time to depth: "go depth D" per position after "ucinewgame"; the time from writing "go"
    to reading "bestmove" (measured here) and the engine's own last reported time; per
    depth, the totals and the median and geometric mean of the per-position ratios
    N threads / first thread count.

One engine process per thread count (and peer) is started, Threads is set once, and the
processes stay alive; the searches alternate position by position (the order rotating from one
position to the next) so that a busy spell on a shared machine hits every one alike. Only one
search runs at a time.

    python3 tools/thread_scaling.py build/vorn [--threads 1 2 4 8] [--movetime 2000]
        [--depth-threads 1 4] [--depths 13 15] [--positions 1-10 27] [--skip-nps]
        [--skip-depth] [--rounds 1] [--hash MB] [--peers glaurung toga2 ethereal-chess] [--bench]
    python3 tools/thread_scaling.py build/vorn --threads 1 --movetime 1000 --skip-depth \
        --peers glaurung toga2 ethereal-chess --bench     # vorn beside its peers, one thread
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import Engine, EngineTimeout, bench_positions, is_chess960  # noqa: E402

READY_TIMEOUT = 60.0


def pick(spec, count):
    """1-based position numbers from items like "7" or "3-9"."""
    chosen = []
    for item in spec:
        for part in item.split(","):
            if not part:
                continue
            low, _, high = part.partition("-")
            for n in range(int(low), int(high or low) + 1):
                if not 1 <= n <= count:
                    raise SystemExit("no bench position %d (there are %d)" % (n, count))
                if n not in chosen:
                    chosen.append(n)
    return chosen


class Player:
    """An engine process with a fixed thread count."""

    def __init__(self, name, path, threads, hash_mb):
        self.name = name
        self.threads = threads
        self.e = Engine(path, READY_TIMEOUT, stderr=subprocess.DEVNULL)
        self.e.send("uci")
        self.options = set()
        for line in self.e.read_until("uciok"):
            m = re.match(r"option name (.+?) type ", line)
            if m:
                self.options.add(m.group(1))
        self.set("Threads", threads)
        if hash_mb:
            self.set("Hash", hash_mb)
        self.variant = None
        self.ready()

    def set(self, name, value):
        """Sets an option the engine offers; one it does not offer stays unset."""
        if name in self.options:
            self.e.send("setoption name %s value %s" % (name, value))

    def ready(self):
        self.e.send("isready")
        self.e.read_until("readyok", READY_TIMEOUT)

    def search(self, fen, go, timeout):
        """(wall ms from "go" to "bestmove", nodes and time of the last report), or None for a
        Chess960 position when the engine lacks UCI_Chess960.

        The pipe to the engine stays open throughout: at the end of its input the engine
        would stop the search and answer at once."""
        variant = is_chess960(fen)
        if variant and "UCI_Chess960" not in self.options:
            return None
        if variant != self.variant:
            self.set("UCI_Chess960", "true" if variant else "false")
            self.variant = variant
        self.e.send("ucinewgame", "position fen " + fen)
        self.ready()  # the clearing of the tables is not part of the search
        nodes = ms = None
        t0 = time.monotonic()
        self.e.send(go)
        deadline = t0 + timeout
        stopped = False
        while True:
            try:
                text = self.e.read_line(max(0.0, deadline - time.monotonic()))
            except EngineTimeout:
                if stopped:
                    raise RuntimeError("%s: no bestmove even after stop" % self.label())
                # Too slow: end it, still read through to its bestmove, and report the failure.
                self.e.send("stop")
                stopped = True
                deadline = time.monotonic() + READY_TIMEOUT
                continue
            if text is None:
                raise RuntimeError("%s: the engine's output ended" % self.label())
            if text.startswith("bestmove"):
                wall = (time.monotonic() - t0) * 1000.0
                if stopped:
                    raise RuntimeError("%s: %r took over %.0f s" % (self.label(), go, timeout))
                return wall, nodes, ms
            if text.startswith("info"):
                n = re.search(r"\bnodes (\d+)", text)
                t = re.search(r"\btime (\d+)", text)
                if n and t:
                    nodes, ms = int(n.group(1)), int(t.group(1))

    def label(self):
        return "%s, threads %d" % (self.name, self.threads)

    def close(self):
        self.e.quit()


def median(values):
    v = sorted(values)
    return v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def rotated(players, k):
    k %= len(players)
    return players[k:] + players[:k]


def measure_nps(players, fens, numbers, movetime, rounds, timeout):
    print("\n(a) speed: go movetime %d, %d positions, %d round(s); nodes and time of the last report"
          % (movetime, len(numbers), rounds))
    # per round, per player: {position: (nodes, reported ms)}, without the positions it skipped
    runs = [[{} for _ in players] for _ in range(rounds)]
    step = 0
    for r in range(rounds):
        for n in numbers:
            for i, p in rotated(list(enumerate(players)), step):
                found = p.search(fens[n - 1], "go movetime %d" % movetime, timeout)
                if found is None:
                    continue
                _, nodes, ms = found
                if nodes is None or not ms:
                    raise RuntimeError("%s, position %d: no report with nodes and time" % (p.label(), n))
                runs[r][i][n] = (nodes, ms)
            step += 1

    def speed(run, positions):
        return sum(run[n][0] for n in positions) * 1000.0 / sum(run[n][1] for n in positions)

    print(("%-16s %7s %9s %14s %10s %12s %8s %8s   %s"
           % ("engine", "threads", "positions", "nodes", "time ms", "nps", "ratio", "geomean",
              "ratio per round" if rounds > 1 else "")).rstrip())
    for i, p in enumerate(players):
        nps = [speed(run[i], run[i]) for run in runs]
        # Against the first: over the positions both searched, totals and per position.
        shared = [[n for n in run[i] if n in run[0]] for run in runs]
        ratios = [speed(run[i], both) / speed(run[0], both) for run, both in zip(runs, shared)]
        logs = [math.log((run[i][n][0] / run[i][n][1]) / (run[0][n][0] / run[0][n][1]))
                for run, both in zip(runs, shared) for n in both]
        nodes = sum(v[0] for run in runs for v in run[i].values())
        ms = sum(v[1] for run in runs for v in run[i].values())
        skipped = len(numbers) - len(runs[0][i])
        print(("%-16s %7d %9d %14d %10d %12.0f %8.2f %8.2f   %s%s"
               % (p.name, p.threads, len(runs[0][i]), nodes, ms, median(nps), median(ratios),
                  math.exp(sum(logs) / len(logs)) if logs else float("nan"),
                  " ".join("%.2f" % x for x in ratios) if rounds > 1 else "",
                  "  (%d Chess960 positions skipped)" % skipped if skipped else "")).rstrip())
    print("ratio: of the total speeds against the first row; geomean: of the per-position ratios")
    if rounds > 1:
        print("nps and ratio are medians over the rounds; nodes and time are sums")


def measure_depth(players, fens, numbers, depths, rounds, timeout, verbose):
    base = players[0]
    for depth in depths:
        print("\n(b) time to depth %d, %d positions, %d round(s)" % (depth, len(numbers), rounds))
        # per position, per thread count: lists over rounds of (wall ms, reported ms, nodes)
        runs = {n: {p.threads: [] for p in players} for n in numbers}
        step = 0
        started = time.monotonic()
        for _ in range(rounds):
            for n in numbers:
                for p in rotated(players, step):
                    wall, nodes, ms = p.search(fens[n - 1], "go depth %d" % depth, timeout)
                    runs[n][p.threads].append((wall, ms or 0, nodes or 0))
                step += 1
        # A position's figure is its median over the rounds.
        fig = {n: {t: tuple(median([x[i] for x in v]) for i in range(3)) for t, v in per.items()}
               for n, per in runs.items()}
        if verbose:
            print("%4s " % "pos" + " ".join("%11s %11s" % ("wall@%d" % p.threads, "nodes@%d" % p.threads)
                                            for p in players) + "  ratios (wall)")
            for n in numbers:
                line = " ".join("%11.0f %11d" % (fig[n][p.threads][0], fig[n][p.threads][2]) for p in players)
                ratios = " ".join("%.2f" % (fig[n][p.threads][0] / fig[n][base.threads][0])
                                  for p in players[1:])
                print("%4d %s  %s" % (n, line, ratios))
        print("%8s %12s %12s %14s %9s %9s %9s %9s %9s"
              % ("threads", "wall ms", "engine ms", "nodes", "wall x", "median", "geomean",
                 "eng med", "eng geo"))
        for p in players:
            wall = sum(fig[n][p.threads][0] for n in numbers)
            eng = sum(fig[n][p.threads][1] for n in numbers)
            nodes = sum(fig[n][p.threads][2] for n in numbers)
            wr = [fig[n][p.threads][0] / fig[n][base.threads][0] for n in numbers]
            # A search of a few milliseconds can report time 0; keep it out of the engine ratios.
            er = [fig[n][p.threads][1] / fig[n][base.threads][1] for n in numbers
                  if fig[n][p.threads][1] > 0 and fig[n][base.threads][1] > 0]
            base_wall = sum(fig[n][base.threads][0] for n in numbers)
            print("%8d %12.0f %12.0f %14d %9.2f %9.2f %9.2f %9s %9s"
                  % (p.threads, wall, eng, nodes, wall / base_wall, median(wr), geomean(wr),
                     "%.2f" % median(er) if er else "-", "%.2f" % geomean(er) if er else "-"))
        print("(wall x: total time / total of %d thread(s); median, geomean: of the per-position wall "
              "ratios; eng: the same from the engine's last reported time; %.0f s for this depth)"
              % (base.threads, time.monotonic() - started))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("engine")
    ap.add_argument("--threads", type=int, nargs="+", default=[1, 2, 4, 8],
                    help="thread counts for the speed test; the first is the reference")
    ap.add_argument("--movetime", type=int, default=2000, help="ms per search of the speed test")
    ap.add_argument("--depth-threads", type=int, nargs="+", default=[1, 4],
                    help="thread counts for the time to depth; the first is the reference")
    ap.add_argument("--depths", type=int, nargs="+", default=[13, 15])
    ap.add_argument("--positions", nargs="+", default=None,
                    help="bench position numbers from 1, ranges allowed (default: all)")
    ap.add_argument("--rounds", type=int, default=1, help="passes over the positions")
    ap.add_argument("--hash", type=int, default=0, help="Hash in MB (default: the engine's)")
    ap.add_argument("--timeout", type=float, default=900.0, help="s allowed per search")
    ap.add_argument("--skip-nps", action="store_true")
    ap.add_argument("--skip-depth", action="store_true")
    ap.add_argument("--verbose", action="store_true", help="per-position figures of the depth test")
    ap.add_argument("--peers", nargs="+", default=[],
                    help="other UCI engines (names on the PATH or in /usr/games, or paths) for the speed test")
    ap.add_argument("--bench", action="store_true", help="first the engine's own bench (fixed depth)")
    args = ap.parse_args()
    fens = bench_positions()
    numbers = pick(args.positions, len(fens)) if args.positions else list(range(1, len(fens) + 1))
    print("%s, positions %s, Hash %s, load %.2f on %d CPUs"
          % (args.engine, "all %d" % len(fens) if not args.positions else " ".join(map(str, numbers)),
             args.hash or "default", os.getloadavg()[0], os.cpu_count()))
    started = time.monotonic()
    if args.bench:
        out = subprocess.run([args.engine, "bench"], capture_output=True, text=True, check=True).stdout
        print("bench: %s" % out.strip().splitlines()[-1])
    if not args.skip_nps:
        name = os.path.basename(args.engine)
        players = [Player(name, args.engine, t, args.hash) for t in args.threads]
        for peer in args.peers:
            path = peer if os.sep in peer else shutil.which(peer) or os.path.join("/usr/games", peer)
            if not os.path.exists(path):
                print("%s: not found, skipped" % peer)
                continue
            players.append(Player(os.path.basename(peer), path, args.threads[0], args.hash))
        try:
            measure_nps(players, fens, numbers, args.movetime, args.rounds,
                        args.movetime / 1000.0 + args.timeout)
        finally:
            for p in players:
                p.close()
    if not args.skip_depth:
        players = [Player(os.path.basename(args.engine), args.engine, t, args.hash) for t in args.depth_threads]
        try:
            measure_depth(players, fens, numbers, args.depths, args.rounds, args.timeout, args.verbose)
        finally:
            for p in players:
                p.close()
    print("\ndone in %.0f s, load now %.2f" % (time.monotonic() - started, os.getloadavg()[0]))


if __name__ == "__main__":
    main()
