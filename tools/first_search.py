#!/usr/bin/env python3
"""Whether the first search after start-up is slower than later ones: in a fresh process,
"go depth D" from "go" to "bestmove", then "ucinewgame" (which clears the tables) and the
same search again in the same process. A search repeated without "ucinewgame" would find
its own results in the table, so that pair would not be comparable. Also printed: the time
from process start to "uciok" and to "readyok", the time "ucinewgame" takes, the node
counts (the two searches should match) and the page faults of each search (/proc).

    python3 tools/first_search.py build/vorn [--runs 10] [--depth 8] [--hash MB]
"""
import argparse
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import Engine  # noqa: E402

POSITIONS = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
    ("middle 1", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("middle 2", "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP1B1PPP/R2QKB1R w KQ - 1 8"),
    ("middle 3", "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2NB4/PPP1Q1PP/R4RK1 w - - 0 13"),
]
TIMEOUT = 120.0


def faults(pid):
    """Minor + major page faults of the process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[7]) + int(fields[9])  # minflt, majflt


def elapsed_ms(t0):
    return (time.monotonic() - t0) * 1000.0


def ready(e):
    t0 = time.monotonic()
    e.send("isready")
    e.read_until("readyok")
    return elapsed_ms(t0)


def search(e, fen, depth):
    """(ms from "go" to "bestmove", nodes of the last report, page faults meanwhile)."""
    e.send("position fen " + fen)
    ready(e)
    f0 = faults(e.proc.pid)
    t0 = time.monotonic()
    e.send("go depth %d" % depth)
    lines = e.read_until("bestmove", TIMEOUT)
    ms = elapsed_ms(t0)
    nodes = None
    for text in lines:
        found = re.search(r"\bnodes (\d+)", text)
        if found:
            nodes = int(found.group(1))
    return ms, nodes, faults(e.proc.pid) - f0


def one_process(path, fen, depth, hash_mb):
    t0 = time.monotonic()
    with Engine(path, TIMEOUT) as e:
        e.send("uci")
        e.read_until("uciok")
        uciok = elapsed_ms(t0)
        if hash_mb:
            e.send("setoption name Hash value %d" % hash_mb)
        ready(e)
        readyok = elapsed_ms(t0)
        fresh = search(e, fen, depth)
        e.send("ucinewgame")
        clear = ready(e)
        again = search(e, fen, depth)
        e.quit()
        return uciok, readyok, clear, fresh, again


def median(values):
    v = sorted(values)
    return v[len(v) // 2] if len(v) % 2 else (v[len(v) // 2 - 1] + v[len(v) // 2]) / 2


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("engine")
    ap.add_argument("--runs", type=int, default=10, help="fresh processes per position")
    ap.add_argument("--depth", type=int, default=8)
    ap.add_argument("--hash", type=int, default=0, help="Hash in MB (default: the engine's)")
    args = ap.parse_args()
    print("%s, go depth %d, %d fresh processes per position, Hash %s, load %.2f on %d CPUs"
          % (args.engine, args.depth, args.runs, args.hash or "default", os.getloadavg()[0], os.cpu_count()))
    print("%-9s %10s %12s %6s %18s %18s" % ("position", "first ms", "after-new ms", "ratio",
                                            "nodes first/after", "faults first/after"))
    startup = {"uciok": [], "readyok": [], "ucinewgame": []}
    varied = False
    for name, fen in POSITIONS:
        rows = [one_process(args.engine, fen, args.depth, args.hash) for _ in range(args.runs)]
        for uciok, readyok, clear, _, _ in rows:
            startup["uciok"].append(uciok)
            startup["readyok"].append(readyok)
            startup["ucinewgame"].append(clear)
        first = median([r[3][0] for r in rows])
        after = median([r[4][0] for r in rows])
        nodes = "%s/%s" % (rows[0][3][1], rows[0][4][1])
        if any(r[3][1] != rows[0][3][1] or r[4][1] != rows[0][4][1] for r in rows):
            nodes += "*"
            varied = True
        page_faults = "%d/%d" % (median([r[3][2] for r in rows]), median([r[4][2] for r in rows]))
        print("%-9s %10.2f %12.2f %6.2f %18s %18s" % (name, first, after, first / after, nodes, page_faults))
    if varied:
        print("* the node counts of that position differed between runs (first run shown)")
    print("medians over %d processes: process start -> uciok %.2f ms, -> readyok %.2f ms; "
          "ucinewgame + isready -> readyok %.2f ms"
          % (len(startup["uciok"]), median(startup["uciok"]), median(startup["readyok"]),
             median(startup["ucinewgame"])))


if __name__ == "__main__":
    main()
