"""The engine playing under xboard: moves, thinking output, pondering, analysis, draw
claims, clocks and the castling text."""
from vornproc import (fen_of, is_sanitized, is_thinking_line, legal_moves, main, run_session, start_xboard, thinking_depths,
                      xsync)


def read_move(e, timeout=None):
    """Lines up to the engine's "move" line; returns (lines, move)."""
    lines = e.read_until("move ", timeout)
    return lines, lines[-1].split()[1]


def test_new_go_and_user_moves_answered(path):
    with start_xboard(path) as e:
        e.send("new", "sd 4", "go")
        lines, first = read_move(e)
        assert thinking_depths(lines) == [1, 2, 3, 4], lines
        assert all(is_thinking_line(l) for l in lines[:-1]), lines
        # The engine now plays White; its move stands on the board.
        e.send("force", "new", "sd 3", "usermove e2e4")
        lines, reply = read_move(e)
        assert thinking_depths(lines) == [1, 2, 3], lines
        e.send("usermove d2d4")
        read_move(e)
        assert xsync(e) == []
        fen = fen_of(e)
        assert " w KQkq " in fen or " w KQk " in fen or " w KQq " in fen or " w KQ " in fen, fen


def test_debug_commands_after_a_search(path):
    with start_xboard(path) as e:
        e.send("new", "sd 2", "usermove e2e4")
        lines, reply = read_move(e)
        assert xsync(e) == []
        # The display shows the game; the move list is the last search's position.
        fen = fen_of(e).split()
        assert fen[1] == "w" and fen[5] == "2" and fen[0] != "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", fen
        moves = legal_moves(e)
        assert len(moves) == 20 and "e7e5" in moves and reply in moves, moves


def test_think_after_analysis_is_timed(path):
    with start_xboard(path) as e:
        e.send("new", "st 1", "analyze")
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 2)
        e.send("exit")
        xsync(e)
        e.send("go")
        read_move(e, timeout=10)


def test_thinking_line_form(path):
    with start_xboard(path) as e:
        e.send("new", "sd 5", "go")
        lines, move = read_move(e)
        for line in lines[:-1]:
            # "%3d %6d %10d %10d " then the moves, each followed by a blank.
            assert line[3] == " " and line[10] == " " and line[21] == " " and line[32] == " ", repr(line)
            assert line.endswith(" "), repr(line)
        assert lines[-2].split()[4] == move, lines


def test_ping_during_thinking_is_answered_after_the_move(path):
    with start_xboard(path) as e:
        e.send("new", "st 1", "go", "ping 7")
        lines = e.read_until("pong 7")
        moves = [l for l in lines if l.startswith("move ")]
        assert len(moves) == 1 and lines.index(moves[0]) < len(lines) - 1, lines


def test_search_requests_while_thinking(path):
    with start_xboard(path) as e:
        e.send("new", "go")  # no time control: thinks until told
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 3)
        e.send("go", "playother", "analyze", "?")
        lines, move = read_move(e)
        errors = [l for l in lines if l.startswith("Error")]
        assert errors == ["Error (command not legal now): go", "Error (command not legal now): playother",
                          "Error (command not legal now): analyze"], lines
        assert xsync(e) == []


def test_move_now_before_the_first_iteration_plays_a_move(path):
    with start_xboard(path) as e:
        e.send("new", "go", "?")
        lines, move = read_move(e)
        assert len(move) == 4, lines


def test_stopping_commands_play_nothing(path):
    for command in ["force", "result 1-0 {resign}", "new"]:
        with start_xboard(path) as e:
            e.send("new", "go")
            e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 2)
            e.send(command)
            lines = xsync(e)
            assert not [l for l in lines if l.startswith("move")], (command, lines)
            assert e.quiet_for(0.3), command


def test_pondering_and_ponder_hit(path):
    with start_xboard(path) as e:
        e.send("new", "hard", "st 1", "go")
        lines, move = read_move(e)
        hint = e.read_line()
        assert hint.startswith("Hint: "), hint
        expected = hint.split()[1]
        # The ponder search prints its own lines; a ping is answered at once.
        e.read_until(is_thinking_line)
        pong = xsync(e, 8)
        assert not [l for l in pong if not is_thinking_line(l)], pong
        e.send("usermove " + expected)
        lines, reply = read_move(e)
        # One search from the hint to the reply: its depths never start again.
        depths = thinking_depths(lines)
        assert depths == sorted(set(depths)), lines
        assert not [l for l in lines if l.startswith("Hint")], lines
        assert e.read_line().startswith("Hint: ")
        e.send("force")


def test_finished_ponder_search_answers_a_hit_at_once(path):
    with start_xboard(path) as e:
        e.send("new", "hard", "sd 4", "go")
        read_move(e)
        expected = e.read_line().split()[1]
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 4)
        assert e.quiet_for(0.5), "the ponder search started again by itself"
        e.send("usermove " + expected)
        lines, reply = read_move(e)
        assert lines == ["move " + reply], lines
        assert e.read_line().startswith("Hint: ")


def test_ponder_miss_searches_again(path):
    with start_xboard(path) as e:
        e.send("new", "hard", "st 1", "go")
        read_move(e)
        expected = e.read_line().split()[1]
        e.read_until(is_thinking_line)
        other = "a7a6" if expected != "a7a6" else "h7h6"
        e.send("usermove " + other)
        lines, reply = read_move(e)
        # The ponder search's first line was read above: a line of depth 1 is a new search.
        assert 1 in thinking_depths(lines), lines
        e.send("force")


def test_easy_does_not_ponder(path):
    with start_xboard(path) as e:
        e.send("new", "easy", "sd 3", "go")
        read_move(e)
        assert e.quiet_for(0.5)


def test_nopost_and_post(path):
    with start_xboard(path) as e:
        e.send("new", "nopost", "sd 4", "go")
        lines, move = read_move(e)
        assert len(lines) == 1, lines
        e.send("force", "new", "post", "usermove e2e4")
        lines, move = read_move(e)
        assert thinking_depths(lines) == [1, 2, 3, 4], lines


def test_analysis_restarts_on_undo_and_ends_on_exit(path):
    with start_xboard(path) as e:
        e.send("new", "force", "usermove e2e4", "analyze")
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 3)
        e.send("undo")
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 1)
        e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 3)
        e.send("hint")
        hint = e.read_until("Hint: ")[-1].split()
        assert len(hint) == 2 and len(hint[1]) == 4 and hint[1][1] in "12", hint
        e.send("exit")
        xsync(e)
        assert e.quiet_for(0.5)
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def test_finished_analysis_waits_for_a_new_position(path):
    with start_xboard(path) as e:
        e.send("new", "force", "sd 3", "analyze")
        lines = e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 3)
        assert e.quiet_for(0.5), "the analysis started again by itself"
        e.send("usermove e2e4")
        lines = e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 3)
        assert thinking_depths(lines) == [1, 2, 3], lines
        assert e.quiet_for(0.5)
        # Checkmated: nothing to analyse, but analysis resumes when the move is taken back.
        e.send("new", "force", "usermove f2f3", "usermove e7e5", "usermove g2g4", "analyze",
               "usermove d8h4")
        xsync(e)
        assert e.quiet_for(0.5)
        e.send("undo")
        lines = e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 3)
        assert "d8h4" in lines[-1], lines
        e.send("exit")
        assert xsync(e) == []


def test_draw_claims(path):
    cases = [
        # The fifty-move rule: the engine (Black) does not answer.
        (["setboard 4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "sd 3", "usermove a1a2"],
         "1/2-1/2 {Draw by 50 move rule}"),
        # Third occurrence of the start position, the engine playing White.
        (["force", "usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8", "usermove g1f3",
          "usermove g8f6", "usermove f3g1", "playother", "sd 3", "usermove f6g8"], "1/2-1/2 {Draw by repetition}"),
    ]
    for commands, claim in cases:
        with start_xboard(path) as e:
            e.send("new", *commands)
            assert xsync(e) == [claim], e.dump()
            assert e.quiet_for(0.5)
    # Mate with the hundredth ply is no draw; the engine, mated, has nothing to say.
    with start_xboard(path) as e:
        e.send("new", "setboard 7k/8/6K1/8/8/8/8/R7 w - - 99 80", "sd 3", "usermove a1a8")
        assert xsync(e) == []
        assert e.quiet_for(0.3)


def test_castling_text(path):
    cases = [
        # Standard chess: the king's move (mate by castling short).
        ("8/8/8/8/4ppp1/4pkp1/8/2N1K2R w K - 0 1", "e1g1"),
        # Chess960, file letters or KQ letters: the king takes its own rook (mate by
        # castling long from b1).
        ("2rkr3/2p1p3/8/8/8/8/8/RK6 w A - 0 1", "b1a1"),
        ("2rkr3/2p1p3/8/8/8/8/8/RK6 w Q - 0 1", "b1a1"),
        ("8/8/8/8/4ppp1/4pkp1/8/2N1K2R w H - 0 1", "e1h1"),
    ]
    with start_xboard(path) as e:
        for fen, move in cases:
            e.send("new", "force", "setboard " + fen, "sd 3", "go")
            lines, played = read_move(e)
            assert played == move, (fen, lines)
            e.send("force")
            xsync(e)
        # "new" returns to the standard text.
        e.send("new", "force", "setboard 8/8/8/8/4ppp1/4pkp1/8/2N1K2R w K - 0 1", "sd 3", "go")
        assert read_move(e)[1] == "e1g1"


def test_time_control_periods(path):
    # Two moves in three seconds: the third search sees the next period's time added.
    with start_xboard(path) as e:
        e.send("new", "option Debug=1", "level 2 0:03 0", "go")
        e.read_until("# Debug output enabled")
        budgets, whites = [], []
        for reply in ["e7e6", "a7a6"]:
            lines, move = read_move(e)
            budgets += [l for l in lines if l.startswith("# Budget")]
            whites += [int(l.split()[3]) for l in lines if l.startswith("# White : ")]
            e.send("usermove " + reply)
        lines, move = read_move(e)
        budgets += [l for l in lines if l.startswith("# Budget")]
        whites += [int(l.split()[3]) for l in lines if l.startswith("# White : ")]
        assert [b.endswith("(%d moves to go)" % n) for b, n in zip(budgets, [2, 1, 2])] == [True] * 3, budgets
        # The clock runs from "go": the first search may start a millisecond or so later (more
        # under a sanitizer or on a loaded machine).
        slack = 30 if is_sanitized(path) else 10
        assert 3000 - slack <= whites[0] <= 3000 and whites[1] < 3000 and whites[2] > 3000, whites
        assert whites[2] < 6000 - (3000 - whites[1]) + 100, whites


def test_end_of_input(path):
    # A search with a natural end plays its move, then the process ends.
    lines, status = run_session(path, "xboard\nprotover 2\nnew\nsd 3\ngo\n")
    assert status == 0 and lines[-1].startswith("move "), lines
    # Analysis and pondering stop at the end of input.
    for tail in ["new\nanalyze\n", "new\nhard\nst 1\ngo\n"]:
        lines, status = run_session(path, "xboard\nprotover 2\n" + tail, timeout=10)
        assert status == 0, tail


if __name__ == "__main__":
    main([test_new_go_and_user_moves_answered, test_debug_commands_after_a_search, test_think_after_analysis_is_timed,
          test_thinking_line_form,
          test_ping_during_thinking_is_answered_after_the_move, test_search_requests_while_thinking,
          test_move_now_before_the_first_iteration_plays_a_move, test_stopping_commands_play_nothing,
          test_pondering_and_ponder_hit, test_finished_ponder_search_answers_a_hit_at_once,
          test_ponder_miss_searches_again, test_easy_does_not_ponder,
          test_nopost_and_post, test_analysis_restarts_on_undo_and_ends_on_exit,
          test_finished_analysis_waits_for_a_new_position, test_draw_claims, test_castling_text,
          test_time_control_periods, test_end_of_input])
