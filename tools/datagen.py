#!/usr/bin/env python3
"""Runs several datagen processes at once (one output file each) and prints their combined
progress with an estimate of the time left.

  tools/datagen.py --datagen build/datagen --out DIR --procs 5 --games 8000 --nodes 8000 --seed 100

Process i writes DIR/data-SEED+i.bin with seed SEED+i; the files are the records datagen
documents, so they may simply be concatenated.
"""
import argparse
import os
import subprocess
import sys
import threading
import time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--datagen", default="build/datagen")
    ap.add_argument("--out", required=True)
    ap.add_argument("--procs", type=int, default=4)
    ap.add_argument("--games", type=int, default=1000, help="games per process")
    ap.add_argument("--nodes", type=int, default=8000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--random-plies", type=int, default=8)
    ap.add_argument("--chess960", type=int, default=10, help="percent of games from Chess960 starts")
    ap.add_argument("--mode", default=None, help="the engine's mode, where datagen knows modes")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    done = [(0, 0)] * args.procs
    procs = []
    for i in range(args.procs):
        cmd = [args.datagen, os.path.join(args.out, f"data-{args.seed + i}.bin"), str(args.games),
               "--nodes", str(args.nodes), "--seed", str(args.seed + i),
               "--random-plies", str(args.random_plies), "--chess960", str(args.chess960)]
        if args.mode:
            cmd += ["--mode", args.mode]
        procs.append(subprocess.Popen(cmd, stdout=subprocess.PIPE, text=True))

    def reader(i, p):
        for line in p.stdout:
            f = line.split()
            if len(f) == 3 and f[0] == "progress":
                done[i] = (int(f[1]), int(f[2]))

    threads = [threading.Thread(target=reader, args=(i, p), daemon=True) for i, p in enumerate(procs)]
    for t in threads:
        t.start()
    start = time.time()
    total_games = args.games * args.procs
    while any(p.poll() is None for p in procs):
        time.sleep(10)
        games = sum(g for g, _ in done)
        positions = sum(n for _, n in done)
        elapsed = time.time() - start
        left = (total_games - games) * elapsed / games if games else float("nan")
        print(f"{games}/{total_games} games, {positions} positions, {elapsed / 60:.1f} min, "
              f"about {left / 60:.1f} min left", flush=True)
    for t in threads:
        t.join()
    bad = [p.returncode for p in procs if p.returncode]
    print(f"done: {sum(g for g, _ in done)} games, {sum(n for _, n in done)} positions "
          f"in {(time.time() - start) / 60:.1f} min", flush=True)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
