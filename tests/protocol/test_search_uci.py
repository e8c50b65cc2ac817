"""The search under UCI: iteration reports, bestmove, limits, stopping, pondering, MultiPV."""
import time

from vornproc import (Engine, field, is_sanitized, legal_moves, main, needs_classic, pv_of, run_session,
                      score_lines, start_uci, sync)

START = "position startpos"
MATE_IN_2 = "position fen r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 10"
MATE_IN_1 = "position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"
MATED_IN_1 = "position fen k7/8/1K6/8/8/8/8/7R b - - 0 1"   # Kb8 is forced, then Rh8#


def search(e, position, go, timeout=None):
    """Lines from "go" up to and including "bestmove"."""
    e.send(position, go)
    return e.read_until("bestmove", timeout)


def test_depth_3_reports_three_iterations(path):
    with start_uci(path) as e:
        lines = search(e, START, "go wtime 600000 btime 600000 depth 3")
        scores = score_lines(lines)
        assert [field(l, "depth") for l in scores] == ["1", "2", "3"], lines
        for l in scores:
            assert l.endswith(" "), repr(l)
            assert " multipv " not in l
            assert l.startswith("info score cp ")
        assert lines[-1].startswith("bestmove ")
        assert len([l for l in lines if l.startswith("bestmove")]) == 1
        # Nothing follows the one bestmove.
        assert e.quiet_for(0.3)
        # currmove lines number the root moves of the iteration from 1.
        numbers = [int(field(l, "currmovenumber")) for l in lines if l.startswith("info currmovenumber")]
        assert numbers == list(range(1, 21)) * 3, numbers


def test_bestmove_and_ponder_name_the_best_line(path):
    with start_uci(path) as e:
        lines = search(e, START, "go depth 4")
        last = score_lines(lines)[-1]
        pv = pv_of(last)
        words = lines[-1].split()
        assert words[1] == pv[0]
        if len(pv) > 1:
            assert words[2:] == ["ponder", pv[1]], (lines[-1], last)


def test_multipv_lines_in_order(path):
    with start_uci(path) as e:
        e.send("setoption name MultiPV value 3")
        lines = search(e, START, "go depth 4")
        scores = score_lines(lines)
        assert len(scores) == 12, scores
        for i in range(0, 12, 3):
            group = scores[i:i + 3]
            assert [field(l, "multipv") for l in group] == ["1", "2", "3"], group
            assert len({field(l, "depth") for l in group}) == 1
            values = [int(field(l, "cp")) for l in group]
            assert values == sorted(values, reverse=True), group
            assert len({pv_of(l)[0] for l in group}) == 3, group
        # More lines than root moves: only the filled lines are printed.
        e.send("setoption name MultiPV value 5")
        lines = search(e, "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "go depth 1")
        scores = score_lines(lines)
        assert [field(l, "multipv") for l in scores] == ["1"], scores
        lines = search(e, "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "go depth 3")
        assert all(" depth 0 " not in l for l in lines), lines


def test_mate_limit(path):
    with start_uci(path) as e:
        lines = search(e, MATE_IN_2, "go mate 2")
        assert score_lines(lines)[-1].startswith("info score mate 2 "), lines
        # A quicker mate than the limit also ends the search (no clock is given here).
        lines = search(e, MATE_IN_1, "go mate 3", timeout=10)
        assert score_lines(lines)[-1].startswith("info score mate 1 "), lines
        assert lines[-1] == "bestmove a1a8", lines


def test_mate_scores(path):
    with start_uci(path) as e:
        lines = search(e, MATED_IN_1, "go depth 4")
        last = score_lines(lines)[-1]
        assert last.startswith("info score mate -1 "), lines
        assert lines[-1].split()[1] == "a8b8"
        lines = search(e, MATE_IN_1, "go depth 3")
        assert score_lines(lines)[-1].startswith("info score mate 1 "), lines


def test_no_legal_moves(path):
    for fen in ("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",    # stalemate
                "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"):   # checkmate
        lines, status = run_session(path, ("uci\nposition fen %s\ngo depth 3\nisready\n" % fen).encode())
        after = lines[lines.index("uciok") + 1:]
        assert after == ["info string Error: No legal moves", "bestmove 0000", "readyok"], after
        assert status == 0


def test_draws_in_the_game_history_score_zero(path):
    with start_uci(path) as e:
        # Fifty-move rule: every quiet move reaches a halfmove clock of 100, even the mates.
        lines = search(e, "position fen 8/8/8/4k3/8/8/8/4K2Q w - - 99 80", "go depth 4")
        assert all(" cp 0 " in l for l in score_lines(lines)), lines
        # Repetition: a queen down, but the only move repeats a position of the game.
        lines = search(e, "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1 moves a1b1 h8g8 b1a1 g8h8", "go depth 4")
        assert all(" cp 0 " in l for l in score_lines(lines)), lines
        # Without the history the same position is lost.
        lines = search(e, "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1", "go depth 4")
        assert int(field(score_lines(lines)[-1], "cp")) < -500, lines


def test_stop_and_isready_during_infinite(path):
    with start_uci(path) as e:
        e.send(START, "go infinite")
        time.sleep(0.5)
        t = time.monotonic()
        e.send("isready")
        e.read_until("readyok", timeout=1.0)
        assert time.monotonic() - t < 0.5
        time.sleep(0.2)
        t = time.monotonic()
        e.send("stop")
        lines = e.read_until("bestmove", timeout=1.0)
        assert time.monotonic() - t < 0.5
        assert not lines[-1].startswith("bestmove (none)")
        sync(e)


def test_commands_written_together_reach_the_search(path):
    # "isready" and "stop" in one write: the second line must not stay hidden in a buffer.
    with start_uci(path) as e:
        e.send(START, "go infinite")
        time.sleep(0.3)
        e.send("isready", "stop")
        lines = e.read_until("bestmove", timeout=2.0)
        assert "readyok" in lines
        sync(e)


def test_stop_before_the_first_iteration_ends_gives_its_move(path):
    with start_uci(path) as e:
        e.send(START, "go infinite", "stop")
        lines = e.read_until("bestmove", timeout=2.0)
        assert lines[-2].startswith("info score ") and field(lines[-2], "depth") == "1", lines
        assert lines[-1].split()[1:] == pv_of(lines[-2]), lines
        # A node limit is kept exactly, even inside the first iteration.
        lines = search(e, START, "go nodes 3", timeout=2.0)
        assert lines[-2:-1] == ["info string ERROR: no best move"], lines
        assert lines[-1].split()[1] in legal_moves(e), lines
        assert len(lines[-1].split()) == 2


def test_infinite_and_ponder_hold_their_result(path):
    with start_uci(path) as e:
        for go, release in (("go infinite depth 2", "stop"), ("go ponder depth 2", "stop"),
                            ("go ponder depth 2 wtime 1000 btime 1000", "ponderhit")):
            e.send(START, go)
            e.read_until(lambda l: l.startswith("info score") and " depth 2 " in l)
            assert e.quiet_for(0.5), go
            e.send(release)
            e.read_until("bestmove", timeout=1.0)
            sync(e)


def test_ponderhit_turns_into_a_timed_search(path):
    with start_uci(path) as e:
        e.send(START, "go ponder wtime 6000 btime 6000")   # budget 200 ms once it counts
        lines = []
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            if not e.quiet_for(0.05):
                lines.append(e.read_line())
        assert not any(l.startswith("bestmove") for l in lines), lines
        t = time.monotonic()
        e.send("ponderhit")
        e.read_until("bestmove", timeout=3.0)
        took = time.monotonic() - t
        assert 0.1 < took < 1.0, took


def test_node_limit(path):
    with start_uci(path) as e:
        for nodes in (1000, 1237, 4099, 20011):
            lines = search(e, START, "go wtime 600000 btime 600000 nodes %d" % nodes, timeout=10)
            assert all(int(field(l, "nodes")) <= nodes for l in score_lines(lines)), (nodes, lines)
            assert e.quiet_for(0.3), nodes
        # Positions where the quiescence search skips many losing captures.
        lines = search(e, "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
                       "go nodes 777", timeout=10)
        assert e.quiet_for(0.3)


def test_clock_budget(path):
    if needs_classic("Classic's time allocation"):
        return
    with start_uci(path) as e:
        sync(e)
        t = time.monotonic()
        search(e, START, "go wtime 60000 btime 60000", timeout=10)
        took = time.monotonic() - t
        assert 1.9 < took < 3.0, took
        # Black to move uses Black's clock.
        t = time.monotonic()
        search(e, START + " moves e2e4", "go wtime 600000 btime 3000", timeout=10)
        took = time.monotonic() - t
        assert took < 0.6, took
        # movetime is the budget.
        t = time.monotonic()
        search(e, START, "go movetime 500", timeout=10)
        took = time.monotonic() - t
        assert 0.45 < took < 1.2, took


def test_budget_stays_inside_a_nearly_empty_clock(path):
    with start_uci(path) as e:
        sync(e)
        t = time.monotonic()
        search(e, START, "go wtime 300 btime 300 winc 10000 binc 10000", timeout=10)
        took = time.monotonic() - t
        # A sanitizer build polls far more slowly than the margin is sized for; it still
        # must stop well inside the clock's 300 ms plus one slow poll.
        assert took < (0.6 if is_sanitized(path) else 0.3), took


def test_end_of_input(path):
    # With no one left to stop it, any search stops at once, reports and the process exits.
    lines, status = run_session(path, b"uci\nposition startpos\ngo depth 63\n")
    assert len([l for l in lines if l.startswith("bestmove")]) == 1 and status == 0, lines
    lines, status = run_session(path, b"uci\nposition startpos\ngo infinite\n")
    assert len([l for l in lines if l.startswith("bestmove")]) == 1 and status == 0, lines


def test_debug_statistics(path):
    with start_uci(path) as e:
        lines = search(e, START, "go depth 3")
        assert not any(l.startswith("info string") for l in lines), lines
        e.send("debug on")
        lines = search(e, START, "go wtime 60000 btime 60000 depth 3")
        strings = [l for l in lines if l.startswith("info string ")]
        heads = [s[len("info string "):].split(":")[0] for s in strings]
        assert heads == ["Time allocation", "Budget", "White ", "Black ",
                         "Transposition Table", "Evaluation", "Pawn evaluation", "Null move",
                         "Reductions", "Fail High", "Quiescence Nodes"], strings
        assert strings[1] == "info string Budget: 2000 Reserve: 500 (0 moves to go)", strings
        assert strings[2] == "info string White : 60000 / 0"
        # The statistics come just before bestmove.
        assert lines[-2].startswith("info string Quiescence Nodes:    [")
        e.send("debug off")
        lines = search(e, START, "go depth 2")
        assert not any(l.startswith("info string") for l in lines), lines


def test_printed_lines_are_playable(path):
    # Lines ending in repetitions and table hits carry moves of other branches in their rows;
    # what is printed must still be legal move after move, and so must the ponder move.
    cases = [
        (1, "position fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
        (1, "position fen 8/1k6/8/8/8/8/6R1/3K4 w - - 0 1"),
        (1, "position fen 8/6pk/8/6P1/5K2/8/8/8 w - - 0 1"),
        (1, "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1 moves a1b1 h8g8 b1a1 g8h8"),
        (3, "position startpos"),
        (3, "position fen r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"),
    ]
    with start_uci(path, timeout=60) as e:
        for multipv, position in cases:
            e.send("setoption name MultiPV value %d" % multipv)
            # The second search starts from the table entries the first one left.
            lines = search(e, position, "go depth 6") + search(e, position, "go depth 9")
            base = position.split(" moves ")
            played = base[1].split() if len(base) > 1 else []
            checked = set()
            for l in score_lines(lines) + [l for l in lines if l.startswith("bestmove")]:
                moves = pv_of(l) if l.startswith("info") else [w for w in l.split()[1:] if w != "ponder"]
                for k, move in enumerate(moves):
                    prefix = tuple(played + moves[:k])
                    if (prefix, move) in checked:
                        continue
                    checked.add((prefix, move))
                    e.send(base[0] + (" moves " + " ".join(prefix) if prefix else ""))
                    assert move in legal_moves(e), (position, l, k)
        e.send("setoption name MultiPV value 1")
        sync(e)


if __name__ == "__main__":
    main([test_depth_3_reports_three_iterations, test_bestmove_and_ponder_name_the_best_line,
          test_multipv_lines_in_order, test_mate_limit, test_mate_scores, test_no_legal_moves,
          test_draws_in_the_game_history_score_zero, test_stop_and_isready_during_infinite,
          test_commands_written_together_reach_the_search,
          test_stop_before_the_first_iteration_ends_gives_its_move, test_infinite_and_ponder_hold_their_result,
          test_ponderhit_turns_into_a_timed_search, test_node_limit, test_clock_budget,
          test_budget_stays_inside_a_nearly_empty_clock, test_end_of_input, test_debug_statistics,
          test_printed_lines_are_playable])
