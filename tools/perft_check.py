#!/usr/bin/env python3
"""Checks a perft program against an EPD file of reference counts.

usage: perft_check.py PERFT_BINARY EPD [--max-nodes N]

Each EPD line is "FEN ; D1 n1 ; D2 n2 ...". Every depth whose expected count is at most
N (all depths when N is not given) is run and compared. Prints one line per run and a
summary; exits 1 on any mismatch or failed run.
"""
import argparse
import re
import subprocess
import sys
import time


def parse_line(line):
    fields = [f.strip() for f in line.split(";")]
    fen = fields[0]
    expected = []
    for field in fields[1:]:
        m = re.fullmatch(r"D(\d+)\s+(\d+)", field)
        if m:
            expected.append((int(m.group(1)), int(m.group(2))))
    return fen, expected


def run_perft(binary, depth, fen):
    proc = subprocess.run([binary, str(depth), fen], capture_output=True, text=True)
    m = re.search(r"^Nodes: (\d+)$", proc.stdout, re.MULTILINE)
    if proc.returncode != 0 or not m:
        return None, (proc.stderr or proc.stdout).strip()
    return int(m.group(1)), ""


def main():
    parser = argparse.ArgumentParser(description="Compare perft counts with an EPD file.")
    parser.add_argument("binary")
    parser.add_argument("epd")
    parser.add_argument("--max-nodes", type=int, default=None)
    args = parser.parse_args()

    runs = failures = 0
    started = time.monotonic()
    with open(args.epd) as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fen, expected = parse_line(line)
            if not expected:
                print(f"line {number}: no depths given: {line}")
                failures += 1
                continue
            for depth, count in expected:
                if args.max_nodes is not None and count > args.max_nodes:
                    continue
                got, error = run_perft(args.binary, depth, fen)
                runs += 1
                if got == count:
                    print(f"ok    line {number} D{depth} {count}  {fen}")
                else:
                    failures += 1
                    shown = got if got is not None else f"error ({error})"
                    print(f"FAIL  line {number} D{depth} expected {count} got {shown}  {fen}")
    elapsed = time.monotonic() - started
    print(f"{runs} runs, {failures} mismatches, {elapsed:.1f} s")
    return 1 if failures or runs == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
