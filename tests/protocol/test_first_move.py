"""A timed or stopped search always answers with a move it has searched: clocks given as 0 or
less limit the search, and a time limit or a stop waits for the first iteration."""
import time

from vornproc import Engine, legal_moves, main, pv_of, score_lines, start_uci, start_xboard, sync, xsync

AFTER_E4 = "position startpos moves e2e4"


def check_searched_answer(e, lines, legal):
    """The search ended in one bestmove that is legal and is the head of its last reported line."""
    assert not any("no best move" in l for l in lines), e.dump()
    best = lines[-1].split()
    assert best[0] == "bestmove" and best[1] in legal, e.dump()
    scores = score_lines(lines)
    assert scores and pv_of(scores[-1])[0] == best[1], e.dump()


def test_clocks_given_as_zero_answer_at_once(path):
    # Each of these used to run without limit (a 0 was taken as no clock) or stop before the
    # first iteration and print an unsearched move.
    goes = [
        "go wtime 0 btime 0 movestogo 1",
        "go btime 0",
        "go wtime 1000 btime 0",
        "go movetime 0",
        "go movetime -5",
        "go btime -300",
        "go binc 0",
        "go wtime 50 btime 50",
        "go wtime 0 btime 0 depth 30",
    ]
    with start_uci(path, timeout=10) as e:
        e.send(AFTER_E4)
        legal = legal_moves(e)
        for go in goes:
            e.send(AFTER_E4, go)
            check_searched_answer(e, e.read_until("bestmove"), legal)
            sync(e)


def test_no_time_keyword_keeps_searching(path):
    # Without any time keyword there is no time limit: only "stop" ends these.
    for go in ["go", "go movestogo 1", "go wtime"]:
        with start_uci(path) as e:
            e.send(AFTER_E4, go)
            time.sleep(0.5)
            e.send("isready")
            lines = e.read_until("readyok")
            assert not any(l.startswith("bestmove") for l in lines), (go, e.dump())
            e.send("stop")
            e.read_until("bestmove")
            sync(e)


def test_stop_at_once_answers_a_searched_move(path):
    # As a hint analyser does after every move: a search and its "stop" in one write.
    goes = ["go movetime 3000", "go infinite", "go wtime 60000 btime 60000", "go ponder wtime 1000 btime 1000"]
    with start_uci(path) as e:
        e.send(AFTER_E4)
        legal = legal_moves(e)
        for go in goes * 3:
            e.send(AFTER_E4, go, "stop")
            check_searched_answer(e, e.read_until("bestmove"), legal)
            sync(e)
        # The commands behind a stop act once the search has answered.
        e.send("position startpos", "go infinite", "stop", AFTER_E4, "go movetime 0")
        e.read_until("bestmove")
        check_searched_answer(e, e.read_until("bestmove"), legal)
        sync(e)


def test_quit_and_end_of_input(path):
    # "quit" ends a search at once without an answer.
    with start_uci(path) as e:
        e.send("position startpos", "go infinite", "quit")
        assert e.wait() == 0
        assert not any(l.startswith("bestmove") for l in e.read_all()), e.dump()
    # At the end of input the search answers now, with a searched move, and the engine exits.
    with start_uci(path) as e:
        e.send(AFTER_E4)
        legal = legal_moves(e)
    for go in ["go infinite", "go depth 40", "go wtime 0 btime 0"]:
        with start_uci(path) as e:
            e.send(AFTER_E4, go)
            e.close_input()
            lines = e.read_all()
            assert e.wait() == 0
            check_searched_answer(e, [l for l in lines if l is not None], legal)


def test_xboard_move_now_right_after_go(path):
    with start_xboard(path) as e:
        e.send("new", "post", "level 0 60 0", "go", "?")
        lines = e.read_until("move ")
        move = lines[-1].split()[1]
        thinking = [l for l in lines if l[:3].strip().isdigit()]
        assert thinking and thinking[-1].split()[4] == move, e.dump()
        xsync(e)


if __name__ == "__main__":
    main([
        test_clocks_given_as_zero_answer_at_once,
        test_no_time_keyword_keeps_searching,
        test_stop_at_once_answers_a_searched_move,
        test_quit_and_end_of_input,
        test_xboard_move_now_right_after_go,
    ])
