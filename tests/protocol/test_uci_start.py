"""Start-up, the identification, line reading and the end of the process under UCI."""
from vornproc import Engine, hash_default_mb, legal_moves, main, run_session, start_uci, sync, table_mb_max, under_node

IDENTIFICATION = [
    "id name Vorn 0.9.2 beta XR",
    "id author Tessvar",
    "option name Hash type spin default %d min 1 max %d" % (hash_default_mb(), table_mb_max()),
    "option name Eval_Cache_MB type spin default 3 min 1 max %d" % table_mb_max(),
    "option name Pawn_Info_Cache_MB type spin default 1 min 1 max %d" % table_mb_max(),
    "option name Clear_Hash type button",
    "option name Ponder type check default true",
    "option name MultiPV type spin default 1 min 1 max 10",
    "option name FEN_Version type combo default Standard var Standard var X-FEN var Chess960 var Arena",
    "option name UCI_ShowCurrLine type check default false",
    "option name UCI_Chess960 type check default false",
    "option name Info_Depth type spin default 1 min 1 max 64",
    # The WebAssembly build searches on one thread.
    "option name Threads type spin default 1 min 1 max %d" % (1 if under_node() else 256),
    "option name UCI_LimitStrength type check default false",
    "option name UCI_Elo type spin default 1850 min 1000 max 2300",
    "option name Mode type combo default Classic var Classic var Strong",
    "uciok",
]


def test_first_line_choice(path):
    # (input, expected output lines); every case ends with status 0.
    cases = [
        (b"uci\n", IDENTIFICATION),
        (b"cuci\n", IDENTIFICATION),
        (b"ucinewgame\n", IDENTIFICATION),           # chosen by its first three letters
        (b"uci", IDENTIFICATION),                    # no newline before the end of input
        (b"UCI\nisready\n", []),
        (b" uci\nisready\n", []),
        (b"hello\nuci\nisready\n", []),
        (b"", []),
        (b"\n", []),
    ]
    for data, expected in cases:
        lines, status = run_session(path, data)
        assert lines == expected, "%r gave %r" % (data, lines)
        assert status == 0, "%r exit status %r" % (data, status)


def test_long_first_line_leaves_its_rest(path):
    # Only 9 characters take part in the choice; "isready" is then the loop's first line.
    lines, status = run_session(path, b"uci      isready\n")
    assert lines == IDENTIFICATION + ["readyok"], lines
    assert status == 0
    # A remainder that is no command is ignored.
    lines, status = run_session(path, b"ucinewgame\nisready\n")
    assert lines == IDENTIFICATION + ["readyok"], lines


def test_identification_needs_no_further_input(path):
    with Engine(path) as e:
        e.send("uci")
        for expected in IDENTIFICATION:
            e.expect(expected)
        assert e.quiet_for(0.3)


def test_isready_and_quit(path):
    with start_uci(path) as e:
        e.send("isready")
        e.expect("readyok")
        e.send("isr")  # the first keyword that begins with the word
        e.expect("readyok")
        e.send("quit")
        assert e.read_all() == []
        assert e.wait() == 0
    lines, status = run_session(path, b"uci\nquit\nisready\n")
    assert lines == IDENTIFICATION and status == 0


def test_end_of_input_ends_as_quit(path):
    lines, status = run_session(path, b"uci\nisready\n")
    assert lines == IDENTIFICATION + ["readyok"] and status == 0
    # A last line without its newline keeps every character.
    lines, status = run_session(path, b"uci\nisready")
    assert lines == IDENTIFICATION + ["readyok"] and status == 0


def test_blank_lines_do_nothing(path):
    with start_uci(path) as e:
        for blank in ["", " ", "          ", "\r"]:
            e.send_raw(blank + "\n")
            sync(e)
        e.send("   isready   ")
        e.expect("readyok")
        e.send("isready isready")  # the keyword ends its line
        e.expect("readyok")
        assert e.quiet_for(0.2)


def test_crlf_lines(path):
    with start_uci(path) as e:
        e.send_raw(b"isready\r\n")
        e.expect("readyok")
        e.send_raw(b"position startpos moves e2e4\r\n")
        moves = legal_moves(e)  # black to move: the move was read without its carriage return
        assert len(moves) == 20 and moves[0] == "a7a6", moves
    lines, status = run_session(path, b"uci\r\nisready\r\nquit\r\n")
    assert lines == IDENTIFICATION + ["readyok"] and status == 0


def test_line_length_limit(path):
    with start_uci(path) as e:
        # Up to 8191 characters a line is read whole, whatever its content.
        e.send(" " * 8184 + "isready")
        e.expect("readyok")
        e.send("isready" + " " * 8184)
        e.expect("readyok")
        # A longer one is refused whole: no piece of it is taken for a command.
        for line in ["x" * 8192 + "isready", "x" * 8191 + " isready", "isready" + " " * 8185,
                     "isready " + "x" * 50000 + " isready"]:
            e.send(line)
            e.expect("info string Error: line too long")
            assert e.quiet_for(0.1), e.dump()
        sync(e)


def test_several_commands_in_one_write(path):
    with start_uci(path) as e:
        e.send(*(["isready"] * 50))
        for _ in range(50):
            e.expect("readyok")


if __name__ == "__main__":
    main([test_first_line_choice, test_long_first_line_leaves_its_rest,
          test_identification_needs_no_further_input, test_isready_and_quit,
          test_end_of_input_ends_as_quit, test_blank_lines_do_nothing, test_crlf_lines,
          test_line_length_limit, test_several_commands_in_one_write])
