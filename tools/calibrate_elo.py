#!/usr/bin/env python3
"""Calibration of vorn's strength levels (UCI_LimitStrength, UCI_Elo) on stockfish's scale.

Matches are played by fastchess, with the openings of tools/openings.epd (each played with
both colours), one thread and 16 MB of hash for stockfish:

  levels  vorn at UCI_Elo L against Debian's stockfish with UCI_LimitStrength true and the
          same UCI_Elo (stockfish 15.1 takes 1350..2850); the implied rating is L plus the
          Elo difference measured.
  full    full-strength vorn against stockfish at a few UCI_Elo values: the ratings implied,
          combined by their error margins, are the estimate of the top of vorn's range.
  chain   below stockfish's floor: vorn at L against vorn at the next level of the chain.
          The chain is anchored at its top level, whose rating comes from the levels stage
          (or, when it was not measured there, is taken as set); each level below takes the
          rating of the one above plus the difference measured.
  order   a short chain over every level: each should score above the level below it.
  check   a few levels again at a slower control (60+0.6 by default).
  times   the time vorn took per move (median and largest) in the games of the slower
          control, by level ("full" for full strength), read from fastchess's PGN comments.

Every match writes its PGN and fastchess's output to the scratch directory (--out); with
--reuse a match whose PGN is there already is read, not played again. The table printed
gives for each match the games, wins/draws/losses, score, Elo difference with its 95% margin
and the implied rating, and counts what must not happen to vorn: crashes, disconnects,
illegal moves, time losses, and fastchess's "Bestmove does not match beginning of last PV".

    python3 tools/calibrate_elo.py --levels 1400,1600,1800 --games 200 \\
        --full 1800,2100,2400 --full-games 80 --chain 1000,1200,1400 --chain-games 200 \\
        --check 1600,1800 --check-games 30 --times 1200,1600,full --concurrency 8
"""
import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PV_WARNING = "Bestmove does not match beginning of last PV"


def engine_args(name, cmd, elo, extra=()):
    args = ["-engine", "cmd=" + cmd, "name=" + name]
    if elo is not None:
        args += ["option.UCI_LimitStrength=true", "option.UCI_Elo=%d" % elo]
    return args + list(extra)


def vorn_engine(args, elo):
    """elo None: full strength."""
    return ("vorn%s" % ("-full" if elo is None else elo), engine_args(
        "vorn%s" % ("-full" if elo is None else elo), args.vorn, elo))


def stockfish_engine(args, elo):
    name = "stockfish%d" % elo
    return (name, engine_args(name, args.stockfish, elo, ["option.Threads=1", "option.Hash=16"]))


class Match:
    """One fastchess match between two engines, from the first engine's side."""

    def __init__(self, tag, first, second, games, tc):
        self.tag, self.first, self.second, self.games, self.tc = tag, first, second, games, tc
        self.wins = self.draws = self.losses = 0
        self.faults = {}     # what ended a game other than the board, per engine name
        self.warnings = {}   # PV warnings per engine name
        self.move_times = {}  # per engine name, seconds per move

    def play(self, args):
        pgn = os.path.join(args.out, self.tag + ".pgn")
        out = os.path.join(args.out, self.tag + ".out")
        if not (args.reuse and os.path.exists(pgn) and os.path.exists(out)):
            for f in (pgn, out):
                if os.path.exists(f):
                    os.remove(f)
            cmd = [args.fastchess] + self.first[1] + self.second[1] + [
                "-each", "tc=" + self.tc, "-rounds", str((self.games + 1) // 2), "-repeat",
                "-concurrency", str(args.concurrency),
                "-openings", "file=" + args.openings, "format=epd", "order=random",
                "-pgnout", "file=" + pgn]
            print("playing %s: %s vs %s, %d games at %s" % (self.tag, self.first[0], self.second[0],
                                                            self.games, self.tc), flush=True)
            with open(out, "w") as f:
                # fastchess leaves its config.json in its working directory.
                subprocess.run(cmd, stdout=f, stderr=subprocess.STDOUT, check=False, cwd=args.out)
        self.read(pgn, out)
        return self

    def read(self, pgn, out):
        for line in open(out, errors="replace"):
            if PV_WARNING in line:
                m = re.search(r"from (\S+)", line)
                if m:
                    self.warnings[m.group(1)] = self.warnings.get(m.group(1), 0) + 1
            elif re.search(r"disconnect|crash", line, re.I):
                m = re.search(r"(vorn\S*|stockfish\d+)", line)
                name = m.group(1) if m else "?"
                self.faults.setdefault(name, []).append(line.strip())
        for game in open(pgn, errors="replace").read().split("[Event ")[1:]:
            tags = dict(re.findall(r'^\[(\w+) "([^"]*)"\]', game, re.M))
            white, black, result = tags.get("White"), tags.get("Black"), tags.get("Result")
            if result not in ("1-0", "0-1", "1/2-1/2"):
                continue
            me = self.first[0]
            if result == "1/2-1/2":
                self.draws += 1
            elif (result == "1-0") == (white == me):
                self.wins += 1
            else:
                self.losses += 1
            termination = tags.get("Termination", "normal")
            if termination not in ("normal", "adjudication"):
                loser = black if result == "1-0" else white
                self.faults.setdefault(loser, []).append(termination)
            self.read_times(game, white, black)

    def read_times(self, game, white, black):
        body = game[game.find("\n\n"):]
        # Comments in move order: white's, black's, white's, ...
        times = [float(t) for t in re.findall(r"\{[^}]*?(\d+\.\d+)s\}", body)]
        for i, t in enumerate(times):
            self.move_times.setdefault(white if i % 2 == 0 else black, []).append(t)

    @property
    def played(self):
        return self.wins + self.draws + self.losses

    def elo(self):
        """Elo difference and its 95% margin, from the first engine's side."""
        n = self.played
        if n == 0:
            return 0.0, float("inf")
        s = (self.wins + 0.5 * self.draws) / n
        var = (self.wins * (1 - s) ** 2 + self.draws * (0.5 - s) ** 2 + self.losses * s ** 2) / n
        sd = math.sqrt(var / n)

        def to_elo(x):
            x = min(max(x, 0.5 / n), 1 - 0.5 / n)
            return -400 * math.log10(1 / x - 1)
        return to_elo(s), (to_elo(s + 1.96 * sd) - to_elo(s - 1.96 * sd)) / 2

    def score(self):
        return (self.wins + 0.5 * self.draws) / self.played if self.played else 0.0


def row(label, m, implied, note=""):
    d, e = m.elo()
    imp = "%5.0f" % implied if implied is not None else "    -"
    return "%-34s %5d %4d-%d-%d %6.1f%% %+7.0f +/- %-4.0f %s %s" % (
        label, m.played, m.wins, m.draws, m.losses, 100 * m.score(), d, e, imp, note)


def header(title):
    print("\n" + title)
    print("%-34s %5s %9s %7s %16s %5s" % ("match", "games", "W-D-L", "score", "Elo diff", "rating"))


def combine(estimates):
    """Inverse-variance mean of (value, margin) pairs, and its margin."""
    ws = [(v, 1 / (m * m)) for v, m in estimates if m > 0 and math.isfinite(m)]
    if not ws:
        return None, None
    total = sum(w for _, w in ws)
    return sum(v * w for v, w in ws) / total, 1 / math.sqrt(total)


def ints(text):
    return [int(x) for x in text.split(",") if x] if text else []


def levels_against_stockfish(args, levels, games, tc, name, matches):
    """Vorn at each level against stockfish at the same UCI_Elo: level -> (rating, margin)."""
    header("vorn at UCI_Elo L against stockfish at UCI_Elo L, %s" % tc)
    measured = {}
    for level in levels:
        m = Match("%s%d" % (name, level), vorn_engine(args, level), stockfish_engine(args, level),
                  games, tc).play(args)
        matches.append(m)
        d, e = m.elo()
        measured[level] = (level + d, e)
        print(row("%d vs stockfish %d" % (level, level), m, level + d,
                  "(set %d, off %+.0f)" % (level, d)), flush=True)
    return measured


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--vorn", default=os.path.join(HERE, "..", "build", "vorn"))
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    ap.add_argument("--fastchess", default=os.environ.get("FASTCHESS") or shutil.which("fastchess"),
                    help="the tournament manager (default: $FASTCHESS, or the one on the PATH)")
    ap.add_argument("--openings", default=os.path.join(HERE, "openings.epd"))
    ap.add_argument("--out", default="/tmp/vorn-calibration", help="scratch directory for PGNs and logs")
    ap.add_argument("--reuse", action="store_true", help="read the matches already played there")
    ap.add_argument("--concurrency", type=int, default=8)
    ap.add_argument("--tc", default="10+0.1")
    ap.add_argument("--levels", default="", help="levels against stockfish at the same UCI_Elo")
    ap.add_argument("--games", type=int, default=200)
    ap.add_argument("--full", default="", help="stockfish UCI_Elo values against full-strength vorn")
    ap.add_argument("--full-games", type=int, default=80)
    ap.add_argument("--chain", default="", help="levels, lowest first, each against the next")
    ap.add_argument("--chain-games", type=int, default=200)
    ap.add_argument("--order", default="", help="levels, lowest first: a short chain showing each "
                    "scores above the one below")
    ap.add_argument("--order-games", type=int, default=60)
    ap.add_argument("--check", default="", help="levels against stockfish at the slower control")
    ap.add_argument("--check-tc", default="60+0.6")
    ap.add_argument("--check-games", type=int, default=30)
    ap.add_argument("--times", default="", help="levels (or 'full') whose time per move is shown at "
                    "the slower control; a level not in --check plays vorn at the level above it")
    ap.add_argument("--times-games", type=int, default=16)
    args = ap.parse_args()
    if not args.fastchess:
        ap.error("no fastchess: put it on the PATH, name it in FASTCHESS or give --fastchess")
    os.makedirs(args.out, exist_ok=True)
    args.vorn = os.path.abspath(args.vorn)
    args.openings = os.path.abspath(args.openings)
    args.out = os.path.abspath(args.out)

    matches = []
    measured = {}  # level -> (rating, margin)

    levels = ints(args.levels)
    if levels:
        measured = levels_against_stockfish(args, levels, args.games, args.tc, "level", matches)

    full = ints(args.full)
    if full:
        header("full-strength vorn against stockfish, %s" % args.tc)
        estimates = []
        for elo in full:
            m = Match("full-vs%d" % elo, vorn_engine(args, None), stockfish_engine(args, elo),
                      args.full_games, args.tc).play(args)
            matches.append(m)
            d, e = m.elo()
            estimates.append((elo + d, e))
            print(row("full vs stockfish %d" % elo, m, elo + d), flush=True)
        value, margin = combine(estimates)
        if value is not None:
            print("full strength: %.0f +/- %.0f (UCI_Elo maximum: %d, rounded down to 50)" %
                  (value, margin, int(value // 50 * 50)))

    chain = ints(args.chain)
    if len(chain) >= 2:
        header("chain: vorn at L against vorn at the next level, %s" % args.tc)
        top = chain[-1]
        anchor, how = measured.get(top, (float(top), 0.0)), "measured" if top in measured else "as set"
        print("anchor: %d at %.0f (%s)" % (top, anchor[0], how))
        rating = anchor[0]
        results = []
        for low, high in zip(chain[:-1], chain[1:]):
            m = Match("chain%d-%d" % (low, high), vorn_engine(args, low), vorn_engine(args, high),
                      args.chain_games, args.tc).play(args)
            matches.append(m)
            results.append((low, high, m))
        implied = {top: rating}
        for low, high, m in reversed(results):
            implied[low] = implied[high] + m.elo()[0]
        for low, high, m in results:
            d = m.elo()[0]
            print(row("%d vs %d" % (low, high), m, implied[low],
                      "(set %d, off %+.0f; %d %s)" % (low, implied[low] - low, high,
                                                      "stronger" if d < 0 else "NOT stronger")), flush=True)

    order = ints(args.order)
    if len(order) >= 2:
        header("order: vorn at L against vorn at the next level, %s" % args.tc)
        for low, high in zip(order[:-1], order[1:]):
            m = Match("order%d-%d" % (low, high), vorn_engine(args, high), vorn_engine(args, low),
                      args.order_games, args.tc).play(args)
            matches.append(m)
            print(row("%d vs %d" % (high, low), m, None,
                      "(%d %s)" % (high, "scores above" if m.score() > 0.5 else "does NOT score above")),
                  flush=True)

    check = ints(args.check)
    if check:
        levels_against_stockfish(args, check, args.check_games, args.check_tc, "check", matches)

    times = [t for t in args.times.split(",") if t]
    if times:
        print("\ntime per move at %s (seconds, from the PGN comments)" % args.check_tc)
        for t in times:
            name = "vorn-full" if t == "full" else "vorn" + t
            found = [m for m in matches if m.tc == args.check_tc and name in m.move_times]
            if not found:
                if t == "full":
                    opponent = stockfish_engine(args, full[len(full) // 2] if full else 2000)
                else:
                    level = int(t)
                    opponent = (stockfish_engine(args, level) if level >= 1350
                                else vorn_engine(args, level + 200))
                first = vorn_engine(args, None if t == "full" else int(t))
                m = Match("times-%s" % t, first, opponent, args.times_games, args.check_tc).play(args)
                matches.append(m)
                found = [m]
            values = sorted(v for m in found for v in m.move_times.get(name, []))
            print("%-12s moves %5d  median %.3f  largest %.3f" %
                  (t, len(values), statistics.median(values), values[-1]))

    print("\nfaults and warnings (vorn)")
    games = sum(m.played for m in matches)
    faults = [(m.tag, f) for m in matches for n, fs in m.faults.items() if n.startswith("vorn") for f in fs]
    warnings = sum(c for m in matches for n, c in m.warnings.items() if n.startswith("vorn"))
    others = sum(c for m in matches for n, c in m.warnings.items() if not n.startswith("vorn"))
    print("games %d; vorn faults (crash, disconnect, illegal move, time loss) %d; "
          "\"%s\" for vorn %d (for stockfish %d)" % (games, len(faults), PV_WARNING, warnings, others))
    for tag, f in faults[:20]:
        print("  %s: %s" % (tag, f))
    return 0


if __name__ == "__main__":
    sys.exit(main())
