#!/usr/bin/env python3
"""Plays vorn against another UCI engine with every move checked by an independent referee,
pondering with --ponder.

Matches without pondering are fastchess's (tools/sprt.sh, tools/calibrate_elo.py); this one
stays for the games in which vorn thinks on the opponent's time, which fastchess does not
play: "go ponder", then "ponderhit" when the opponent plays the move expected, or "stop" and a
new search when it does not, with the ponder move of every "bestmove" checked as well.

The referee is Debian's stockfish, used only as a rules oracle: "d" gives the FEN of the
game position (clocks, checkers) and "go perft 1" its legal moves. The script keeps both
clocks itself (time from "go" to "bestmove", plus the increment), so a move of vorn's out
of the legal list, a missing or late "bestmove", a crash or an overstepped clock each end
the match with a failure (an opponent that oversteps its clock just loses the game). Games end by mate, stalemate, the fifty-move rule, threefold
repetition, bare kings or minor pieces, or a length limit.

    python3 tools/referee_match.py build/vorn [--opponent /usr/games/glaurung]
        [--games 20] [--time 4000] [--inc 40] [--ponder] [--threads 4]
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "protocol"))
from vornproc import Engine, EngineTimeout  # noqa: E402

OPENINGS = [
    "", "e2e4 e7e5 g1f3 b8c6", "d2d4 d7d5 c2c4 e7e6", "e2e4 c7c5 g1f3 d7d6", "c2c4 e7e5",
    "e2e4 e7e6 d2d4 d7d5", "d2d4 g8f6 c2c4 g7g6", "e2e4 c7c6 d2d4 d7d5", "g1f3 d7d5 g2g3",
    "e2e4 d7d5 e4d5 d8d5",
]
MAX_PLIES = 400


class Failure(Exception):
    pass


class Proc(Engine):
    """An engine of the match, named in the failures."""

    def __init__(self, path, name):
        super().__init__(path, stderr=subprocess.DEVNULL)
        self.name = name

    def until(self, prefix, timeout):
        """(the lines up to the one that starts with prefix, that line), or (lines, None) when
        it does not come in time; Failure when the output ends."""
        lines = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.read_line(max(0.0, deadline - time.monotonic()))
            except EngineTimeout:
                return lines, None
            if line is None:
                raise Failure("%s: output ended (crash?) exit %r" % (self.name, self.proc.poll()))
            line = line.rstrip("\r")
            lines.append(line)
            if line.startswith(prefix):
                return lines, line


class Referee:
    def __init__(self, path):
        self.sf = Proc(path, "referee")
        self.sf.send("uci")
        self.sf.until("uciok", 10)

    def examine(self, moves):
        """(fen, in_check, legal moves) of the position after the moves."""
        self.sf.send("position startpos" + (" moves " + " ".join(moves) if moves else ""))
        self.sf.send("d")
        self.sf.send("go perft 1")
        lines, end = self.sf.until("Nodes searched", 10)
        if end is None:
            raise Failure("referee did not answer")
        fen = next(l[5:] for l in lines if l.startswith("Fen: "))
        checkers = next(l for l in lines if l.startswith("Checkers:"))[9:].strip()
        legal = [l.split(":")[0] for l in lines if len(l.split(":")) == 2 and l.split(":")[1].strip() == "1"
                 and 4 <= len(l.split(":")[0]) <= 5]
        return fen, bool(checkers), legal


def bare_material(fen):
    pieces = [c for c in fen.split()[0] if c.isalpha() and c not in "kK"]
    return not pieces or (len(pieces) == 1 and pieces[0] in "nNbB")


def start_engine(path, name, threads=1):
    e = Proc(path, name)
    e.send("uci")
    _, ok = e.until("uciok", 10)
    if ok is None:
        raise Failure("%s: no uciok" % name)
    if threads != 1:
        e.send("setoption name Threads value %d" % threads)
    e.send("ucinewgame")
    e.send("isready")
    _, ok = e.until("readyok", 10)
    if ok is None:
        raise Failure("%s: no readyok" % name)
    return e


def play_game(args, referee, opening, vorn_white, number):
    vorn = start_engine(args.vorn, "vorn", args.threads)
    opp = start_engine(args.opponent, os.path.basename(args.opponent))
    engines = {True: vorn, False: opp}  # keyed by "is vorn"
    clocks = [float(args.time), float(args.time)]
    moves = opening.split()
    seen = {}
    pondering = None  # (position moves, expected reply) while vorn thinks on the opponent's time
    try:
        while True:
            fen, in_check, legal = referee.examine(moves)
            key = " ".join(fen.split()[:4])
            seen[key] = seen.get(key, 0) + 1
            side = 0 if fen.split()[1] == "w" else 1
            if not legal:
                return ("0-1" if side == 0 else "1-0") if in_check else "1/2-1/2", "mate" if in_check else "stalemate"
            if int(fen.split()[4]) >= 100:
                return "1/2-1/2", "fifty moves"
            if seen[key] >= 3:
                return "1/2-1/2", "repetition"
            if bare_material(fen):
                return "1/2-1/2", "material"
            if len(moves) >= MAX_PLIES:
                return "1/2-1/2", "length"
            is_vorn = (side == 0) == vorn_white
            e = engines[is_vorn]
            position = "position startpos" + (" moves " + " ".join(moves) if moves else "")
            go = "go wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], args.inc, args.inc)
            if is_vorn and pondering is not None:
                if pondering[1] == moves[-1]:
                    start = time.monotonic()
                    e.send("ponderhit")
                else:
                    e.send("stop")
                    _, done = e.until("bestmove", 2.0)
                    if done is None:
                        raise Failure("vorn: no bestmove after stop of a ponder search")
                    e.send(position)
                    start = time.monotonic()
                    e.send(go)
                pondering = None
            else:
                e.send(position)
                start = time.monotonic()
                e.send(go)
            lines, best = e.until("bestmove", clocks[side] / 1000.0 + 2.0)
            spent = (time.monotonic() - start) * 1000.0
            if best is None:
                raise Failure("%s: no bestmove within its clock (%.0f ms left)" % (e.name, clocks[side]))
            clocks[side] -= spent
            if clocks[side] < 0:
                if not is_vorn:  # the opponent's fault ends the game, not the match
                    return ("0-1" if side == 0 else "1-0"), "opponent lost on time"
                raise Failure("%s: lost on time (%.0f ms over) at ply %d" % (e.name, -clocks[side], len(moves)))
            clocks[side] += args.inc
            words = best.split()
            move = words[1] if len(words) > 1 else ""
            if move not in legal:
                raise Failure("%s: illegal move %r in %s\n%s" % (e.name, best, fen, "\n".join(lines[-5:])))
            if is_vorn and len(words) >= 4 and words[2] == "ponder":
                after = referee.examine(moves + [move])[2]
                if words[3] not in after:
                    raise Failure("vorn: illegal ponder move %r after %s in %s" % (words[3], move, fen))
                if args.ponder:
                    pondering = (moves + [move, words[3]], words[3])
                    e.send("position startpos moves " + " ".join(pondering[0]))
                    e.send("go ponder wtime %d btime %d winc %d binc %d" % (clocks[0], clocks[1], args.inc, args.inc))
            moves.append(move)
    finally:
        if pondering is not None:
            vorn.send("stop")
            vorn.until("bestmove", 2.0)
        for p in (vorn, opp):
            if p.proc.poll() is not None and p.proc.returncode not in (0, None):
                raise Failure("%s exited with status %r" % (p.name, p.proc.returncode))
            p.quit(3)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("vorn")
    ap.add_argument("--opponent", default="/usr/games/glaurung")
    ap.add_argument("--referee", default="/usr/games/stockfish")
    ap.add_argument("--games", type=int, default=20)
    ap.add_argument("--time", type=int, default=4000, help="milliseconds per game and side")
    ap.add_argument("--inc", type=int, default=40, help="increment per move, milliseconds")
    ap.add_argument("--ponder", action="store_true", help="let vorn think on the opponent's time")
    ap.add_argument("--threads", type=int, default=1, help="vorn's Threads option")
    args = ap.parse_args()
    referee = Referee(args.referee)
    score = 0.0
    tally = {}
    for g in range(args.games):
        opening = OPENINGS[(g // 2) % len(OPENINGS)]
        vorn_white = g % 2 == 0
        try:
            result, reason = play_game(args, referee, opening, vorn_white, g + 1)
        except Failure as f:
            print("game %d: FAILURE: %s" % (g + 1, f))
            referee.sf.quit(3)
            return 1
        points = {"1-0": 1.0, "0-1": 0.0}.get(result, 0.5)
        score += points if vorn_white else 1.0 - points
        tally[reason] = tally.get(reason, 0) + 1
        print("game %2d: vorn %s  %-7s (%s)" % (g + 1, "white" if vorn_white else "black", result, reason))
        sys.stdout.flush()
    referee.sf.quit(3)
    print("%d games, no illegal move, crash, hang or time loss; vorn scored %.1f/%d; endings %s"
          % (args.games, score, args.games, tally))
    return 0


if __name__ == "__main__":
    sys.exit(main())
