"""Playing below full strength: UCI_LimitStrength and UCI_Elo under both protocols."""
from vornproc import (Engine, field, is_thinking_line, legal_moves, main, pv_of, score_lines, start_uci,
                      start_xboard, sync, xsync)

START = "position startpos"
MIDDLEGAME = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9"
# The black queen on g5 has no defender: Nxg5.
HANGING_QUEEN = "position fen rnb1kbnr/pppp1ppp/8/4p1q1/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 3"
MATE_IN_1 = "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"
CLOCK = "go wtime 10000 btime 10000 winc 100 binc 100"


def top_level(path):
    """The top of UCI_Elo's range, as announced: full strength."""
    with Engine(path) as e:
        e.send("uci")
        line = [l for l in e.read_until("uciok") if l.startswith("option name UCI_Elo ")][0]
        e.send("quit")
        e.wait()
    return int(line.split()[-1])


def limited(e, elo):
    e.send("setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value %d" % elo)


def search(e, position, go, timeout=None):
    e.send(position, go)
    return e.read_until("bestmove", timeout)


def first_lines(lines):
    """The score lines of the best line (MultiPV's "multipv 1")."""
    return [l for l in score_lines(lines) if " multipv " not in l or field(l, "multipv") == "1"]


def best_of(lines):
    return lines[-1].split()[1]


def test_level_applies_only_with_the_limit(path):
    # At the lowest level a search stops a few plies deep; with the limit off the level is ignored.
    with start_uci(path) as e:
        e.send("setoption name UCI_Elo value 1000")
        assert field(score_lines(search(e, MIDDLEGAME, "go depth 6"))[-1], "depth") == "6"
        e.send("setoption name UCI_LimitStrength value true")
        assert int(field(score_lines(search(e, MIDDLEGAME, "go depth 6"))[-1], "depth")) < 6
        e.send("setoption name UCI_LimitStrength value false")
        assert field(score_lines(search(e, MIDDLEGAME, "go depth 6"))[-1], "depth") == "6"
    with start_xboard(path) as e:
        e.send("post", "sd 6", "option UCI_LimitStrength=1", "option UCI_Elo=1000", "force",
               "setboard r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9", "go")
        lines = e.read_until("move ")
        depths = [int(l.split()[0]) for l in lines if is_thinking_line(l)]
        assert depths and max(depths) < 6, lines
        # The move played is the line shown last.
        assert lines[-1].split()[1] == [l for l in lines if is_thinking_line(l)][-1].split()[4], lines
        xsync(e)


def test_limited_moves_are_legal_and_shown_last(path):
    # (level, MultiPV); the last line before bestmove starts with the move played.
    top = top_level(path)
    with start_uci(path) as e:
        for elo, multipv in [(1000, 1), (1300, 3), (1700, 1), (top - 50, 2), (top, 1)]:
            limited(e, elo)
            e.send("setoption name MultiPV value %d" % multipv)
            for position in (START, MIDDLEGAME, HANGING_QUEEN):
                e.send(position)
                legal = legal_moves(e)
                lines = search(e, position, CLOCK)
                assert best_of(lines) in legal, (elo, position, lines)
                assert pv_of(first_lines(lines)[-1])[0] == best_of(lines), (elo, position, lines)
                if multipv > 1:
                    assert all(int(field(l, "multipv")) <= multipv for l in score_lines(lines)), lines
        # Analysis: the lines stop at the level, and "stop" plays the line shown last.
        e.send("setoption name MultiPV value 1")
        limited(e, 1400)
        e.send(MIDDLEGAME, "go infinite")
        lines = e.read_until("info score")
        while not e.quiet_for(1.0):
            lines.append(e.read_line())
        # The level's search ended by itself, a few plies deep, and waits for "stop".
        assert int(field(score_lines(lines)[-1], "depth")) < 10, lines
        e.send("stop")
        lines += e.read_until("bestmove")
        assert pv_of(score_lines(lines)[-1])[0] == best_of(lines), lines


def test_bounds_still_hold(path):
    with start_uci(path) as e:
        for elo in (1000, 1600, top_level(path)):
            limited(e, elo)
            lines = search(e, MIDDLEGAME, "go depth 1")
            assert {field(l, "depth") for l in score_lines(lines)} == {"1"}, (elo, lines)
            for nodes in (500, 5000):
                lines = search(e, MIDDLEGAME, "go nodes %d" % nodes)
                # The line of the move played, shown after the search, counts every node
                # searched: the count passes the limit by the moves that quiescence skips
                # at the node where it is reached.
                assert all(int(field(l, "nodes")) <= nodes + 100 for l in score_lines(lines)), (elo, lines)
                assert pv_of(score_lines(lines)[-1])[0] == best_of(lines), (elo, lines)


def test_quick_reply_at_a_low_level(path):
    # Ten minutes on the clock, or a movetime of ten minutes: a low level does not take them.
    with start_uci(path) as e:
        limited(e, 1200)
        for go in ("go wtime 600000 btime 600000", "go movetime 600000"):
            search(e, MIDDLEGAME, go, timeout=10)


def test_low_levels_vary_between_processes(path):
    moves = set()
    for _ in range(8):
        with start_uci(path) as e:
            limited(e, 1000)
            moves.add(best_of(search(e, START, CLOCK)))
            e.send("quit")
            e.wait()
    assert len(moves) > 1, moves


def test_hanging_queen_and_mate_in_one(path):
    with start_uci(path) as e:
        for elo in (1000, 1500):
            limited(e, elo)
            for _ in range(6):
                assert best_of(search(e, HANGING_QUEEN, CLOCK)) == "f3g5", elo
        limited(e, 1500)
        for _ in range(6):
            assert best_of(search(e, MATE_IN_1, CLOCK)) == "a1a8"


def test_level_is_searched_on_one_thread(path):
    # With four threads a limited search repeats the one-thread search's nodes exactly (in
    # one process: each draws its own hash keys), also after a full-strength search on four.
    top = top_level(path)
    with start_uci(path) as e:
        runs = []
        for threads, limit in ((1, "true"), (4, "false"), (4, "true")):
            e.send("setoption name Threads value %d" % threads, "ucinewgame",
                   "setoption name UCI_LimitStrength value " + limit, "setoption name UCI_Elo value %d" % top)
            runs.append([field(l, "nodes") for l in score_lines(search(e, MIDDLEGAME, "go depth 8"))])
        assert runs[0] == runs[2], runs


if __name__ == "__main__":
    main([test_level_applies_only_with_the_limit, test_limited_moves_are_legal_and_shown_last,
          test_bounds_still_hold, test_quick_reply_at_a_low_level, test_low_levels_vary_between_processes,
          test_hanging_queen_and_mate_in_one, test_level_is_searched_on_one_thread])
