#!/usr/bin/env python3
"""How fast a running search answers the command that ends it: the time from writing "stop"
(UCI, after "go infinite") or "?" (xboard, after "go" under "st 100") to reading the
"bestmove" / "move" line. Every run is a fresh process, so the first search after start-up
is measured as well as later ones in the same process (reported apart). Each search runs on
the next bench position for a random 5..300 ms (--stop-after LO HI) before it is stopped; with
--stop-after 0 0 the stop is written together with the command that starts the search, which
measures the first iteration that every search completes before it answers.

    python3 tools/stop_latency.py build/vorn [--runs 100] [--searches 3] [--protocol xboard] [--threads 4]
"""
import argparse
import itertools
import os
import random
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import Engine, bench_positions, is_chess960  # noqa: E402

TIMEOUT = 20.0


UCI = dict(
    start=lambda e, threads: (e.send("uci"), e.read_until("uciok"),
                              e.send("setoption name Threads value %d" % threads)),
    setup=lambda e, fen, n: (e.send("position fen " + fen, "isready"), e.read_until("readyok")),
    go="go infinite", halt="stop", answer="bestmove")

XBOARD = dict(
    start=lambda e, threads: (e.send("xboard", "protover 2"), e.read_until("feature done=1"),
                              e.send("cores %d" % threads)),
    setup=lambda e, fen, n: (e.send("new", "force", "st 100", "setboard " + fen, "ping %d" % n),
                             e.read_until("pong %d" % n)),
    go="go", halt="?", answer="move ")


def one_process(path, proto, fens, searches, rng, threads, window):
    """(latency ms, ms searched before the stop) per search; None when it ended by itself."""
    with Engine(path, TIMEOUT) as e:
        proto["start"](e, threads)
        out = []
        for n in range(searches):
            proto["setup"](e, next(fens), n + 1)
            delay = rng.uniform(window[0], window[1]) / 1000.0
            if delay == 0:
                t0 = time.monotonic()
                e.send(proto["go"], proto["halt"])
                e.read_until(proto["answer"])
                out.append(((time.monotonic() - t0) * 1000.0, 0.0))
                continue
            e.send(proto["go"])
            # Read on meanwhile, as a GUI would.
            if any(line.startswith(proto["answer"]) for line in e.read_for(delay)):
                out.append(None)
                continue
            t0 = time.monotonic()
            e.send(proto["halt"])
            e.read_until(proto["answer"])
            out.append(((time.monotonic() - t0) * 1000.0, delay * 1000.0))
        e.quit()
        return out


def summary(values):
    v = sorted(values)
    if not v:
        return "no stopped searches"
    p90 = v[max(0, -(-9 * len(v) // 10) - 1)][0]  # nearest rank
    return ("median %7.3f ms  p90 %7.3f ms  worst %8.3f ms (stopped at %3.0f ms)  n=%d"
            % (v[len(v) // 2][0], p90, v[-1][0], v[-1][1], len(v)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("engine")
    ap.add_argument("--runs", type=int, default=100, help="fresh processes")
    ap.add_argument("--searches", type=int, default=3, help="searches per process")
    ap.add_argument("--protocol", choices=("uci", "xboard"), default="uci")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--threads", type=int, default=1, help="the Threads option (xboard: cores)")
    ap.add_argument("--stop-after", type=int, nargs=2, default=(5, 300), metavar=("LO", "HI"),
                    help="milliseconds of search before the stop, drawn from LO..HI")
    args = ap.parse_args()
    proto = UCI if args.protocol == "uci" else XBOARD
    rng = random.Random(args.seed)
    # Chess960 castling fields would need the variant set first; they add nothing here.
    positions = [fen for fen in bench_positions() if not is_chess960(fen)]
    fens = itertools.cycle(positions)
    load0 = os.getloadavg()[0]
    per_search = [[] for _ in range(args.searches)]
    early = [0] * args.searches
    failures = 0
    for _ in range(args.runs):
        try:
            results = one_process(args.engine, proto, fens, args.searches, rng, args.threads, args.stop_after)
        except (AssertionError, OSError) as exc:
            failures += 1
            print("run failed:", exc)
            continue
        for i, result in enumerate(results):
            if result is None:
                early[i] += 1
            else:
                per_search[i].append(result)
    print("%s, %s, %d processes x %d searches, stopped after %d..%d ms, %d positions, "
          "load %.2f -> %.2f on %d CPUs"
          % (args.engine, args.protocol, args.runs, args.searches, args.stop_after[0], args.stop_after[1], len(positions),
             load0, os.getloadavg()[0], os.cpu_count()))
    for i, values in enumerate(per_search):
        label = "search 1 (first after start-up)" if i == 0 else "search %d" % (i + 1)
        extra = ", %d ended before the stop" % early[i] if early[i] else ""
        print("  %-32s %s%s" % (label, summary(values), extra))
    if failures:
        print("  %d processes failed" % failures)


if __name__ == "__main__":
    main()
