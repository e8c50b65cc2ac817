"""xboard at its edges: refused boards, thinking lines that stop where the game is drawn, long
lines and games, pings in every state, analysis through drawn and mated positions, line ends."""
from vornproc import fen_of, is_thinking_line, main, start_xboard, thinking_depths, xsync

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"
SHUFFLE = ["g1f3", "g8f6", "f3g1", "f6g8"]


def shuffle(plies):
    return [SHUFFLE[i % 4] for i in range(plies)]


def line_moves(line):
    return line.split()[4:]


def test_refused_setboard_tells_the_user_and_keeps_the_game(path):
    refused = [
        "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",                    # the side not to move is in check
        "4k3/8/8/8/8/Q7/PPPPPPPP/RNBQKBNR w KQ - 0 1",        # 17 white pieces
        "8/8/8/8/8/8/8/8 w - - 0 1",                          # no kings
    ]
    with start_xboard(path) as e:
        e.send("new", "force", "usermove e2e4", "usermove e7e5")
        for fen in refused:
            e.send("setboard " + fen)
            assert xsync(e) == ["tellusererror Illegal position"], (fen, e.dump())
            assert fen_of(e) == AFTER_E4_E5, fen
        # The moves of the game are still there to take back.
        e.send("undo")
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"


def test_thinking_lines_stop_at_a_draw(path):
    # Taking the rook leaves the bare kings: the line ends with the capture.
    with start_xboard(path) as e:
        e.send("new", "force", "setboard 8/8/4k3/8/3r4/4K3/8/8 w - - 0 1", "post", "sd 6", "go")
        lines = e.read_until("move ")
        thinking = [l for l in lines if is_thinking_line(l)]
        assert thinking_depths(lines) == [1, 2, 3, 4, 5, 6], lines
        assert all(line_moves(l) == ["e3d4"] for l in thinking), lines
        assert lines[-1] == "move e3d4", lines


def test_over_long_line_is_refused_whole(path):
    with start_xboard(path) as e:
        e.send("new", "force")
        for line in ["ping 1" + "1" * 20000, "ping 2 " + "x" * 20000 + " ping 3", " " * 8186 + "ping 4",
                     "usermove e2e4 " + " " * 9000]:
            e.send(line)
            got = xsync(e)
            assert len(got) == 1 and got[0].startswith("Error (line too long)"), (line[:20], got)
        assert fen_of(e) == START_FEN
        # 8191 characters are read whole.
        e.send(" " * 8185 + "ping 4")
        e.expect("pong 4")


def test_game_too_long(path):
    with start_xboard(path) as e:
        e.send("new", "force", *["usermove " + m for m in shuffle(896)])
        # Repetitions of the shuffle are claimed on the way; nothing else is said.
        assert all(l.startswith("1/2-1/2 {") for l in xsync(e)), e.dump()
        e.send("usermove e2e4")
        assert xsync(e) == ["Error (game too long): e2e4"]
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 896 449"
        e.send("undo")
        assert fen_of(e) == "rnbqkb1r/pppppppp/5n2/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 895 448"


def test_every_ping_is_answered_in_order(path):
    with start_xboard(path) as e:
        e.send("ping 0")
        e.expect("pong 0")
        # Sent during a think: answered after its move, in order.
        e.send("new", "st 1", "go", "ping 1", "ping 2", "ping 0", "ping 3")
        lines = e.read_until("pong 3", timeout=30)
        answers = [l for l in lines if not is_thinking_line(l)]
        assert answers[0].startswith("move ") and answers[1:] == ["pong 1", "pong 2", "pong 0", "pong 3"], lines
        # During analysis: answered between its lines.
        e.send("force", "analyze", "ping 4", "ping 0", "ping 5")
        lines = e.read_until("pong 5")
        assert [l for l in lines if not is_thinking_line(l)] == ["pong 4", "pong 0", "pong 5"], lines
        e.send("exit")
        xsync(e)


def test_analysis_goes_on_through_draws_and_mates(path):
    # (setup, the user's move, whether analysis of the new position prints lines); no result
    # is ever claimed under analysis.
    cases = [
        (["setboard 8/8/4k3/8/8/4K3/8/4R3 w - - 99 80"], "e1c1", True),                 # fifty moves
        (["usermove " + m for m in shuffle(7)], "f6g8", True),                            # third time
        (["usermove f2f3", "usermove e7e5", "usermove g2g4"], "d8h4", False),             # mate
    ]
    for setup, move, goes_on in cases:
        with start_xboard(path) as e:
            e.send("new", "force", *setup)
            xsync(e)
            e.send("post", "analyze")
            e.read_until(is_thinking_line)
            e.send("usermove " + move)
            if goes_on:
                # The analysis of the new position starts from depth 1 and keeps printing.
                lines = e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 1)
                lines += e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 3)
            else:
                lines = xsync(e, 1)
                assert e.quiet_for(0.5), move
                e.send("undo")
                lines += e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) == 1)
                lines += e.read_until(lambda l: is_thinking_line(l) and int(l.split()[0]) >= 2)
            e.send("exit")
            lines += xsync(e, 2)
            assert all(is_thinking_line(l) for l in lines), (move, lines)
            assert e.quiet_for(0.5), move


def test_every_trailing_carriage_return_is_dropped(path):
    with start_xboard(path) as e:
        e.send_raw(b"ping 5\r\r\n")
        e.expect("pong 5")
        e.send_raw(b"new\r\r\nforce\r\nusermove e2e4\r\r\r\nusermove e7e5\r\r\n")
        assert xsync(e) == []
        assert fen_of(e) == AFTER_E4_E5


if __name__ == "__main__":
    main([test_refused_setboard_tells_the_user_and_keeps_the_game, test_thinking_lines_stop_at_a_draw,
          test_over_long_line_is_refused_whole, test_game_too_long, test_every_ping_is_answered_in_order,
          test_analysis_goes_on_through_draws_and_mates, test_every_trailing_carriage_return_is_dropped])
