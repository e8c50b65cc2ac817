"""UCI at its edges: a bestmove for every "go", held as long as the search would be; printed
lines that stop where the game is drawn; a position line of the longest length; line ends."""
import time

from vornproc import fen_of, legal_moves, main, pv_of, score_lines, start_uci, sync

AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"
SHUFFLE = ["g1f3", "g8f6", "f3g1", "f6g8"]   # four plies that bring back the start position


def shuffle(plies):
    return [SHUFFLE[i % 4] for i in range(plies)]


def until_quiet(e, seconds, limit=30.0):
    """Every line printed until the engine stays silent for `seconds`."""
    lines = []
    deadline = time.monotonic() + limit
    while not e.quiet_for(seconds):
        if time.monotonic() > deadline:
            raise AssertionError("the engine never fell silent\n" + e.dump())
        lines.append(e.read_line())
    return lines


# -- a bestmove for every "go"

NO_MOVES = [("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "checkmate"), ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "stalemate")]


def test_no_legal_moves_held_until_released(path):
    with start_uci(path) as e:
        for fen, kind in NO_MOVES:
            for go, release in [("go infinite", "stop"), ("go ponder", "stop"),
                                ("go ponder wtime 10000 btime 10000", "ponderhit"), ("go ponder", "ponderhit")]:
                e.send("position fen " + fen, go)
                # The error line may come at once; the move only when released.
                before = until_quiet(e, 0.5)
                assert all(l == "info string Error: No legal moves" for l in before), (kind, go, before)
                e.send(release)
                lines = before + e.read_until("bestmove ", timeout=10)
                assert lines[-1] == "bestmove 0000", (kind, go, lines)
                assert lines[:-1] in ([], ["info string Error: No legal moves"]), (kind, go, lines)
                sync(e)


def test_infinite_and_ponder_never_end_by_themselves(path):
    cases = [
        ("position startpos", "go infinite nodes 8707", "stop"),
        ("position startpos moves e2e4 e7e5", "go ponder nodes 5000", "stop"),
        ("position startpos moves e2e4 e7e5", "go ponder nodes 5000", "ponderhit"),
        ("position fen 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1", "go infinite mate 1", "stop"),
    ]
    with start_uci(path) as e:
        for position, go, release in cases:
            e.send(position, go)
            lines = until_quiet(e, 1.0)
            assert not [l for l in lines if l.startswith("bestmove")], (go, lines)
            e.send(release)
            lines += e.read_until("bestmove ")
            assert len([l for l in lines if l.startswith("bestmove")]) == 1, (go, lines)
            sync(e)  # and no second one
            if "mate" in go:
                assert lines[-1].split()[1] == "d1d8", lines


# -- printed lines stop where the game is drawn

def draw_reason(fens):
    """Why the game is drawn after its last position (fens: every position of the game, in
    order, as printed by the engine), or None. The position after the last move of a line is
    never checked here, so a mate on the hundredth ply does not need its exception."""
    fields = fens[-1].split()
    if int(fields[4]) >= 100:
        return "fifty-move rule"
    if sum(f.split()[:4] == fields[:4] for f in fens) >= 3:
        return "threefold repetition"
    pieces = [c for c in fields[0] if c.isalpha() and c not in "Kk"]
    if not pieces or (len(pieces) == 1 and pieces[0] in "NBnb"):
        return "insufficient material"
    return None


class GameOracle:
    """The FEN after each list of moves from a base position, read from a separate engine's
    display (its move making is what perft checks), so the searching engine is not asked."""

    def __init__(self, path, base):
        self.engine = start_uci(path)
        self.base = base
        self.cache = {}

    def fen(self, moves):
        key = tuple(moves)
        if key not in self.cache:
            self.engine.send("position %s moves %s" % (self.base, " ".join(moves)))
            self.cache[key] = fen_of(self.engine)
        return self.cache[key]

    def game(self, moves):
        return [self.fen(moves[:k]) for k in range(len(moves) + 1)]

    def close(self):
        self.engine.__exit__(None, None, None)


def check_lines_stop_at_draws(oracle, history, lines):
    """Every printed line goes on from no drawn position, and bestmove/ponder is the last line."""
    scores = score_lines(lines)
    assert scores, lines
    for line in scores:
        pv = pv_of(line)
        game = oracle.game(history + pv)
        for k in range(1, len(pv)):
            reason = draw_reason(game[:len(history) + 1 + k])
            assert reason is None, "line goes on after %s (%s): %s" % (" ".join(pv[:k]), reason, line)
    best = [l for l in scores if " multipv " not in l or " multipv 1 " in l][-1]
    last = pv_of(best)
    words = lines[-1].split()
    assert words[0] == "bestmove" and words[1] == last[0], (lines[-1], best)
    if len(last) == 1:
        assert len(words) == 2, (lines[-1], best)
    else:
        assert words[2:] in ([], ["ponder", last[1]]), (lines[-1], best)
    return [pv_of(l) for l in scores]


PERPETUAL = "fen 6k1/6p1/8/8/8/1q6/1r4PP/4Q2K w - - 0 1"   # a queen down, Qe8+ Kh7 Qh5+ Kg8 ...


def test_printed_lines_stop_at_draws(path):
    # (base position, moves of the game before the root, options, go commands in turn, and what
    # every printed line must then be, when the fixture fixes it)
    cases = [
        # Fifty-move rule: no pawn, nothing to capture, so the clock reaches 100 after two plies.
        ("fen 8/8/4k3/8/8/4K3/8/4R3 w - - 98 80", [], 1, ["go depth 6"], lambda pv: len(pv) <= 2),
        # The same after a search of the same position with a fresh clock filled the table.
        ("fen 8/8/4k3/8/8/4K3/8/4R3 w - - 0 80", [], 1, ["go depth 8"], None),
        ("fen 8/8/4k3/8/8/4K3/8/4R3 w - - 96 80", [], 1, ["go depth 8", "go depth 8"], lambda pv: len(pv) <= 4),
        # Insufficient material: taking the rook leaves the bare kings.
        ("fen 8/8/4k3/8/3r4/4K3/8/8 w - - 0 1", [], 1, ["go depth 6", "go depth 6"], lambda pv: pv == ["e3d4"]),
        # Threefold repetition with the game's history: the start position has occurred three
        # times, so Nf3 repeats the position after it for the third time.
        ("startpos", shuffle(8), 1, ["go depth 6 searchmoves g1f3"], lambda pv: pv == ["g1f3"]),
        ("startpos", shuffle(8), 2, ["go depth 6 searchmoves g1f3 b1c3"],
         lambda pv: pv[0] != "g1f3" or pv == ["g1f3"]),
        ("startpos", shuffle(8), 1, ["go depth 6"], None),
        # The only move makes a third occurrence.
        ("fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "a1b1 h8g8 b1a1 g8h8 a1b1 h8g8 b1a1 g8h8".split(), 1,
         ["go depth 6"], lambda pv: pv == ["a1b1"]),
        # Perpetual check, with and without a turn of the cycle in the game already.
        (PERPETUAL, "e1e8 g8h7 e8h5 h7g8 h5e8 g8h7".split(), 1, ["go depth 10", "go depth 10"], None),
        (PERPETUAL, [], 1, ["go depth 12"], None),
    ]
    with start_uci(path, timeout=60) as e:
        for base, history, multipv, goes, rule in cases:
            oracle = GameOracle(path, base)
            try:
                e.send("setoption name MultiPV value %d" % multipv)
                position = "position %s moves %s" % (base, " ".join(history))
                for go in goes:
                    e.send(position, go)
                    lines = e.read_until("bestmove ")
                    for pv in check_lines_stop_at_draws(oracle, history, lines):
                        assert rule is None or rule(pv), (base, go, pv)
            finally:
                oracle.close()


# -- long lines and line ends

def padded(words, length):
    """The words joined by blanks, with extra blanks spread between them to `length` characters."""
    line = " ".join(words)
    extra = length - len(line)
    assert extra >= 0
    gaps = len(words) - 1
    out = [words[0]]
    for i, word in enumerate(words[1:]):
        out.append(" " * (1 + extra // gaps + (1 if i < extra % gaps else 0)) + word)
    return "".join(out)


def test_position_line_of_8191_characters_is_read_whole(path):
    # 880 plies with blanks spread between the moves, so that the last move ends character
    # 8191, just before the newline: a line cut anywhere would lose moves.
    line = padded(["position", "startpos", "moves"] + shuffle(880), 8191)
    with start_uci(path) as e:
        e.send(line)
        sync(e)
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 880 441"
        legal = legal_moves(e)
        e.send("go depth 3")
        best = e.read_until("bestmove ")[-1].split()[1]
        assert best in legal, best


def test_every_trailing_carriage_return_is_dropped(path):
    with start_uci(path) as e:
        e.send_raw(b"isready\r\r\n")
        e.expect("readyok")
        e.send_raw(b"isready\r\r\r\r\n")
        e.expect("readyok")
        e.send_raw(b"position startpos moves e2e4 e7e5\r\r\n")
        sync(e)
        assert fen_of(e) == AFTER_E4_E5


if __name__ == "__main__":
    main([test_no_legal_moves_held_until_released, test_infinite_and_ponder_never_end_by_themselves,
          test_printed_lines_stop_at_draws, test_position_line_of_8191_characters_is_read_whole,
          test_every_trailing_carriage_return_is_dropped])
