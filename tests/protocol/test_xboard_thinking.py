"""When xboard thinking lines are printed: a version-1 interface (one that sends no "protover",
such as Knights, which takes the last word of any line holding a square for the engine's
move) sees none until it sends "post"; and an analysis goes on after an accepted "setboard",
even of the position being analysed, or of one set twice in a row."""
from vornproc import Engine, is_thinking_line, main, start_xboard, xsync


def engine_move(e):
    """The lines up to the engine's move, and the thinking lines among them."""
    lines = e.read_until(lambda l: l.startswith("move ") or "rror" in l or "llegal" in l)
    assert lines[-1].startswith("move "), e.dump()
    return [l for l in lines if is_thinking_line(l)]


def test_version_1_thinks_aloud_only_after_post(path):
    cases = [  # (opening, the replies' thinking: silent or not, one per reply)
        (["xboard", "sd 4"], [False, False]),                       # as Knights opens
        (["xboard", "level 40 5 0", "new", "sd 4"], [False, False]),
        (["xboard", "post", "sd 4"], [True, True]),                # asked for before the first move
    ]
    for opening, shown in cases:
        with Engine(path) as e:
            e.send(*opening)
            for move, want in zip(["e2e4", "d2d4"], shown):
                e.send(move)
                thinking = engine_move(e)
                assert bool(thinking) == want, (opening, move, e.dump())
            # "post" turns it on at any time, "nopost" off again.
            e.send("post", "g1f3")
            assert engine_move(e), e.dump()
            e.send("nopost", "b1c3")
            assert not engine_move(e), e.dump()
            e.send("quit")
            assert e.wait() == 0
    # Version 2 is unchanged: thinking lines by default.
    with start_xboard(path) as e:
        e.send("new", "sd 4", "usermove e2e4")
        assert engine_move(e), e.dump()


def analysis_goes_on(e, number):
    """True when a thinking line follows the pong of a ping sent now."""
    e.send("ping %d" % number)
    e.read_until("pong %d" % number)
    while True:
        line = e.read_line(timeout=15)
        if is_thinking_line(line):
            return True


def test_setboard_restarts_the_analysis(path):
    start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
    mate = "4k3/1P6/8/8/8/8/6p1/4K3 w - - 0 1"
    cases = [  # (position analysed, positions then set one after the other)
        (None, [start]),                  # the start position, set again
        (mate, [mate]),                   # the same position twice in a row
        (mate, [start, start]),
        (None, ["8/8/8/4k3/8/8/3QK3/8 w - - 0 1"]),  # another position
    ]
    for first, sets in cases:
        with start_xboard(path) as e:
            e.send("new", "force", "post")
            if first:
                e.send("setboard " + first)
            e.send("analyze")
            assert analysis_goes_on(e, 1), e.dump()
            for number, fen in enumerate(sets, 2):
                e.send("setboard " + fen)
                assert analysis_goes_on(e, number), (first, fen, e.dump())
            e.send("exit")
            xsync(e)
            e.send("quit")
            assert e.wait() == 0


if __name__ == "__main__":
    main([test_version_1_thinks_aloud_only_after_post, test_setboard_restarts_the_analysis])
