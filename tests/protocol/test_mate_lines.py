"""Mate-score lines searched by several threads: every move printed belongs to a mate within
the count announced. Many short searches, since a row of another node reaches a line only now
and then (the helpers fill the table the main worker's nodes answer from). The engine itself,
at one thread, judges each line: its moves are legal, and where it stops the side that mates
still mates within the moves left, or the line ends in mate."""
import random

from vornproc import main, start_uci, sync, legal_moves, fen_of, field, pv_of, score_lines, under_node, is_sanitized

# Mates for the side to move in one and two, and one where the side to move is mated.
# Only lines of mates up to LONGEST_MATE moves are judged: in a longer one a search may
# announce a mate a move shorter than its line gives, a matter of the pruning, not of whose
# moves the line holds (the other lines of several can be such mates).
MATE_POSITIONS = [
    "4k3/8/8/8/8/8/4K3/R6R w - - 0 1",
    "7k/8/8/8/8/8/8/R5RK w - - 0 1",
    "k7/8/2K5/8/8/8/8/7Q w - - 0 1",
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
    "7k/8/5K2/8/8/8/8/6Q1 b - - 0 1",
]
LONGEST_MATE = 2
SEARCHES = 1000
SANITIZED_SEARCHES = 200  # several times slower
THREADS = (2, 4)
# Several lines put more nodes of the main worker on the full window, where rows are made.
LINES = (1, 3)
DEPTHS = (4, 5, 6, 8, 10)


def mate_of(line):
    """The moves announced by "score mate N": 2N - 1 plies to give it, 2N to be given it."""
    n = int(field(line, "mate"))
    return 2 * n - 1 if n > 0 else -2 * n


class Oracle:
    """A one-thread engine that says whether a line leads to the mate announced (each line
    is judged once)."""

    def __init__(self, path):
        self.e = start_uci(path)
        self.e.send("setoption name Threads value 1")
        self.seen = {}

    def follows_mate(self, fen, moves, plies):
        key = (fen, tuple(moves), plies)
        if key not in self.seen:
            self.seen[key] = self._judge(fen, moves, plies)
        return self.seen[key]

    def _judge(self, fen, moves, plies):
        e = self.e
        e.send("ucinewgame", "position fen %s moves %s" % (fen, " ".join(moves)))
        sync(e)
        replies = legal_moves(e)
        # Judged without the moves before: a line may pass a position twice where the
        # table, filled through another path, answered.
        e.send("position fen " + fen_of(e))
        if len(moves) == plies:
            return replies == []
        if len(moves) > plies or not replies:
            return False
        # A search deeper than the line has found the mate may see a shorter one: the line
        # is then still a line to mate. A move that escapes it, or delays it, is wrong.
        left = plies - len(moves)
        e.send("go depth %d" % (left + 2))
        last = score_lines(e.read_until("bestmove"))[-1]
        if " score mate " not in last:
            return False
        found = int(field(last, "mate"))
        if left % 2:  # the side that mates is to move
            return 0 < found <= (left + 1) // 2
        return -(left // 2) <= found < 0

    def close(self):
        self.e.kill()


def test_threaded_mate_lines(path):
    if under_node():
        print("SKIP: the WebAssembly build has one search thread")
        return
    rng = random.Random(31)
    oracle = Oracle(path)
    wrong = []
    checked = 0
    try:
        with start_uci(path) as e:
            for i in range(SANITIZED_SEARCHES if is_sanitized(path) else SEARCHES):
                fen = MATE_POSITIONS[i % len(MATE_POSITIONS)]
                threads, lines, depth = rng.choice(THREADS), rng.choice(LINES), rng.choice(DEPTHS)
                # A cleared table each time: the lines come from this search alone.
                e.send("setoption name Threads value %d" % threads, "setoption name MultiPV value %d" % lines,
                       "ucinewgame", "position fen " + fen, "go depth %d" % depth)
                found = [l for l in score_lines(e.read_until("bestmove")) if " score mate " in l]
                for line in found:
                    if abs(int(field(line, "mate"))) > LONGEST_MATE:
                        continue
                    checked += 1
                    if not oracle.follows_mate(fen, pv_of(line), mate_of(line)):
                        wrong.append((fen, threads, lines, depth, line))
    finally:
        oracle.close()
    assert not wrong, "%d of %d mate lines do not lead to their mate:\n%s" % (
        len(wrong), checked, "\n".join(map(repr, wrong)))


if __name__ == "__main__":
    main([test_threaded_mate_lines])
