#!/usr/bin/env python3
"""Plays Vorn against Fairy-Max under the real xboard GUI (match mode, on a virtual X
display) and checks that every game ended normally.

    tools/xboard_match.py [--engine build/vorn] [--games 2] [--tc 1] [--mps 40] [--inc SEC]
                          [--out DIR] [--no-ponder]
                          [--opponent PROGRAM] [--variant fischerandom]

xboard itself referees: it tests every move for legality, keeps the clocks, and with
-testClaims checks the engines' result claims. The PGN and xboard's debug log (the
whole protocol traffic) are kept in DIR. Exit status 0 when every game ended by mate,
draw or adjudication with no illegal move, no time forfeit and no protocol error from
Vorn; 1 otherwise.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

XBOARD = "/usr/games/xboard"
FAIRYMAX = "/usr/games/fairymax"

BAD_ENDINGS = re.compile(r"time|illegal|crash|disconnect|abort|false|exit", re.I)


def parse_pgn(text):
    """(tags, termination comment) per game."""
    games = []
    for chunk in re.split(r"\n(?=\[Event )", text.strip()):
        if not chunk.strip():
            continue
        tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', chunk, re.M))
        movetext = "\n".join(l for l in chunk.splitlines() if not l.startswith("["))
        comments = re.findall(r"\{([^}]*)\}", movetext)
        ending = comments[-1] if comments else ""
        bare = re.sub(r"\{[^}]*\}", " ", movetext)
        moves = len(re.findall(r"(?<![\w.])\d+\.(?!\.)", bare))
        games.append((tags, ending, moves))
    return games


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--engine", default=os.path.join(here, "..", "build", "vorn"))
    ap.add_argument("--games", type=int, default=2)
    ap.add_argument("--tc", default="1", help="minutes (or min:sec) per period")
    ap.add_argument("--mps", type=int, default=40, help="moves per period (0 = whole game)")
    ap.add_argument("--inc", default=None, help="increment in seconds (then the whole game is one period)")
    ap.add_argument("--out", default=None)
    ap.add_argument("--no-ponder", action="store_true")
    ap.add_argument("--opponent", default=FAIRYMAX, help="another xboard engine (default Fairy-Max)")
    ap.add_argument("--variant", default=None, help='e.g. "fischerandom" (the opponent must know it)')
    args = ap.parse_args()

    engine = os.path.abspath(args.engine)
    out = os.path.abspath(args.out or tempfile.mkdtemp(prefix="xboard-match-"))
    os.makedirs(out, exist_ok=True)
    pgn = os.path.join(out, "games.pgn")
    log = os.path.join(out, "xboard.debug")
    for f in (pgn, log):
        if os.path.exists(f):
            os.remove(f)

    cmd = ["xvfb-run", "-a", XBOARD, "-noGUI", "-xexit",
           "-fcp", engine, "-fd", out, "-scp", os.path.abspath(args.opponent) if os.path.exists(args.opponent) else args.opponent, "-sd", out,
           "-matchGames", str(args.games), "-timeControl", args.tc, "-movesPerSession", str(args.mps),
           "-saveGameFile", pgn,
           "-autoCallFlag", "true", "-testClaims", "true", "-checkMates", "true", "-materialDraws", "true",
           "-ponderNextMove", "false" if args.no_ponder else "true",
           "-debugMode", "true", "-nameOfDebugFile", log,
           "-saveSettingsOnExit", "false", "-settingsFile", "/dev/null"]
    if args.variant:
        cmd[cmd.index("-saveGameFile"):cmd.index("-saveGameFile")] = ["-variant", args.variant]
    if args.inc is not None:
        cmd[cmd.index("-saveGameFile"):cmd.index("-saveGameFile")] = ["-timeIncrement", args.inc]
    started = time.monotonic()
    with open(os.path.join(out, "xboard.out"), "w") as sink:
        status = subprocess.call(cmd, stdout=sink, stderr=subprocess.STDOUT)
    seconds = time.monotonic() - started

    problems = []
    if status != 0:
        problems.append("xboard exit status %d" % status)
    games = parse_pgn(open(pgn).read()) if os.path.exists(pgn) else []
    if len(games) != args.games:
        problems.append("%d of %d games in the PGN" % (len(games), args.games))
    score = 0.0
    for n, (tags, ending, moves) in enumerate(games, 1):
        result = tags.get("Result", "*")
        vorn_white = n % 2 == 1  # xboard alternates the colours, Vorn first
        print("game %d: %s - %s  %s  {%s}  %d moves" % (n, tags.get("White"), tags.get("Black"), result,
                                                      ending, moves))
        if result not in ("1-0", "0-1", "1/2-1/2"):
            problems.append("game %d has no result" % n)
        elif BAD_ENDINGS.search(ending):
            problems.append("game %d ended badly: %s" % (n, ending))
        if result == "1/2-1/2":
            score += 0.5
        elif result == ("1-0" if vorn_white else "0-1"):
            score += 1

    traffic = open(log, errors="replace").read().splitlines() if os.path.exists(log) else []
    vorn_lines = [l for l in traffic if "<first :" in l]
    errors = [l for l in vorn_lines if "Error" in l or "Illegal" in l]
    illegal = [l for l in traffic if re.search(r"[Ii]llegal move", l) and "<second" not in l]
    if errors:
        problems.append("Vorn reported protocol errors: %s" % errors[:3])
    if illegal:
        problems.append("illegal moves in the traffic: %s" % illegal[:3])
    moves_sent = sum(1 for l in vorn_lines if re.search(r"<first : move ", l))
    hints = sum(1 for l in vorn_lines if "<first : Hint:" in l)

    print("Vorn scored %.1f of %d in %.0f s; %d moves sent, %d ponder searches; files in %s" %
          (score, len(games), seconds, moves_sent, hints, out))
    for p in problems:
        print("PROBLEM:", p)
    print("OK" if not problems else "FAILED")
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
