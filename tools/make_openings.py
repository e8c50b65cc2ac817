#!/usr/bin/env python3
"""Writes varied opening positions (EPD) for matches: random legal plies from the start
position, read from the engine's own "legalmoves" and "printposition" debug commands.

    python3 tools/make_openings.py build/vorn --count 150 --plies 6 > tools/openings.epd
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import fen_of, legal_moves, start_uci  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("engine")
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--plies", type=int, default=6)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    seen = set()
    with start_uci(args.engine) as e:
        while len(seen) < args.count:
            moves = []
            for _ in range(args.plies):
                e.send("position startpos moves " + " ".join(moves))
                choices = legal_moves(e)
                if not choices:
                    break
                moves.append(rng.choice(choices))
            e.send("position startpos moves " + " ".join(moves))
            if len(moves) < args.plies or not legal_moves(e):
                continue
            fen = " ".join(fen_of(e).split()[:4])
            if fen not in seen:
                seen.add(fen)
                print(fen)
    return 0


if __name__ == "__main__":
    sys.exit(main())
