"""The "setoption" handler: which lines go on after it, and what each option does."""

from vornproc import (Engine, fen_of, hash_default_mb, is_thread_sanitized, main, memory_limit, start_uci, sync,
                      table_mb_max, under_node)

BIG_TABLES_UNDER_TSAN = "SKIP under ThreadSanitizer: its shadow memory for tables of gigabytes does not fit"


def test_setoption_goes_on_only_after_success(path):
    # A "setoption" that succeeds lets the dispatcher go on with the next word, so a trailing
    # "isready" is answered; a failing one ends the line and the "isready" is never seen.
    cases = [
        ("setoption name Hash value 16 isready", True),
        ("setoption name Hash value 0 isready", False),        # 0 fails
        ("setoption name Hash value abc isready", False),      # no digits is 0
        ("setoption name Hash value", False),                  # no value word
        ("setoption name Hash", False),
        ("setoption name", False),
        ("setoption", False),
        ("setoption name Nothing value 1 isready", False),
        ("setoption name hash value 16 isready", False),       # case matters
        ("setoption name Hashes value 16 isready", False),     # longer than the name
        ("setoption name Eval value 2 isready", True),         # a prefix of the name is enough
        ("setoption name Pawn_Info_Cache_MB value 2 isready", True),
        ("setoption name P value 1 isready", True),            # the first option that begins with "P"
        ("setoption name Clear_Hash isready", True),           # a button reads no value words
        ("setoption name Ponder isready", True),
        ("setoption name MultiPV value 0 isready", False),
        ("setoption name MultiPV value 3 isready", True),
        ("setoption name FEN_Version value Arena isready", True),
        ("setoption name FEN_Version value Standard isready", True),
        ("setoption name UCI_ShowCurrLine value true isready", False),
        ("setoption name UCI_Chess960 value false isready", True),
        ("setoption name Info_Depth value 1 isready", True),
        ("setoption name Info_Depth value 0 isready", True),   # stored as given
        ("setoption x Hash y 8 isready", True),                # "name" and "value" found by position
    ]
    with start_uci(path) as e:
        for line, answered in cases:
            e.send(line)
            if answered:
                assert e.read_line() == "readyok", line
            sync(e)  # fails if anything else was printed


def test_ponder_value_words_end_the_line(path):
    with start_uci(path) as e:
        e.send("setoption name Ponder value true isready")
        sync(e)


def test_table_sizes_are_clamped(path):
    # Out-of-range sizes are clamped into 1..8192, never refused; absurd numbers do not wrap.
    if is_thread_sanitized(path):
        print(BIG_TABLES_UNDER_TSAN)
        return
    with start_uci(path) as e:
        for value in ["-5", "1", "-99999999999999999999", "+2", "7x"]:
            e.send("setoption name Hash value %s isready" % value)
            assert e.read_line() == "readyok", value
        e.send("setoption name Pawn_Info_Cache_MB value 99999999999999999999999 isready")
        line = e.read_line(timeout=120)  # a table is written through when it is allocated
        # 8192 MB is either had or refused with a message; either way the engine goes on.
        assert line == "readyok" or line.startswith("info string "), line
        sync(e)
        e.send("setoption name Pawn_Info_Cache_MB value 1 isready")
        e.expect("readyok")


def test_failed_allocation_keeps_the_old_table(path):
    limit = memory_limit(path, 600)
    if limit is None:
        return
    with start_uci(path, **limit) as e:
        wanted, kept = 4096, hash_default_mb()
        if under_node():
            # The module's memory ends at 2 GB, where 4096 MB is not offered: a new table of
            # 1024 MB cannot be had beside the old one of that size.
            e.send("setoption name Hash value 1024 isready")
            assert e.read_line(timeout=60) == "readyok", e.dump()
            wanted, kept = 1024, 1024
        e.send("setoption name Hash value %d isready" % wanted)
        e.expect("info string Error: cannot allocate %d MB for Hash, keeping %d MB" % (wanted, kept), timeout=60)
        sync(e)  # the failure ended the line: no "readyok" for it
        # The old table still works: a search runs and the engine answers.
        e.send("position startpos", "go depth 3")
        assert e.read_until("bestmove ")[-1].startswith("bestmove ")
        sync(e)
        e.send("setoption name Hash value 64 isready")
        e.expect("readyok")


def test_start_with_little_memory(path):
    limit = memory_limit(path, 100)
    if limit is None:
        return
    if under_node():
        print("SKIP under node: the module's memory cap is fixed when it is built")
        return
    # The default 128 MB table does not fit: a smaller one is taken and said so.
    with start_uci(path, **limit) as e:
        line = e.read_line()
        assert line.startswith("info string Error: cannot allocate 128 MB for Hash, using "), line
        e.send("position startpos", "go depth 2")
        assert e.read_until("bestmove ")[-1].startswith("bestmove ")


def test_hash_4096_on_every_build(path):
    # 2^32 bytes: a 32-bit build cannot hold it and must refuse it rather than wrap to 0.
    if is_thread_sanitized(path):
        print(BIG_TABLES_UNDER_TSAN)
        return
    with start_uci(path) as e:
        e.send("setoption name Hash value 4096 isready")
        line = e.read_line(timeout=60)
        if line != "readyok":
            assert line == "info string Error: cannot allocate 4096 MB for Hash, keeping %d MB" % hash_default_mb(), line
        e.send("position startpos", "go depth 4")
        assert e.read_until("bestmove ", timeout=60)[-1].startswith("bestmove ")
        e.send("setoption name Hash value 16 isready")
        e.expect("readyok")


def test_largest_table_offered_is_taken(path):
    # The maximum announced for each table is a size the build can have: the WebAssembly
    # build, whose memory ends at 2 GB, offers no more than it takes. (A native build offers
    # 8 GB, which a test does not ask of the machine.)
    with Engine(path) as e:
        e.send("uci")
        options = [l for l in e.read_until("uciok") if l.startswith("option name ")]
        for name in ("Hash", "Eval_Cache_MB", "Pawn_Info_Cache_MB"):
            line = [l for l in options if l.startswith("option name %s type spin " % name)][0]
            largest = int(line.split()[-1])
            assert largest == table_mb_max(), line
            if not under_node():
                continue
            e.send("setoption name %s value %d isready" % (name, largest))
            assert e.read_line(timeout=120) == "readyok", (name, largest, e.dump())
            e.send("setoption name %s value 1 isready" % name)
            e.expect("readyok")


def bestmove(e, setup, go="go depth 1"):
    e.send(*setup)
    e.send(go)
    return e.read_until("bestmove ")[-1].split()[1]


CASTLE_FEN = "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1"


def test_fen_version_writes_castling(path):
    cases = [("Standard", "e1g1"), ("X-FEN", "e1g1"), ("Chess960", "e1h1"), ("Arena", "O-O"),
             ("Shredder", "O-O"), ("Standard", "e1g1")]
    with start_uci(path) as e:
        for dialect, text in cases:
            move = bestmove(e, ["setoption name FEN_Version value " + dialect,
                                "position fen " + CASTLE_FEN], "go depth 1 searchmoves e1g1")
            assert move == text, (dialect, move)


def test_uci_chess960_writes_king_takes_rook(path):
    with start_uci(path) as e:
        pos = "position fen " + CASTLE_FEN
        assert bestmove(e, ["setoption name UCI_Chess960 value true", pos], "go depth 1 searchmoves e1c1") == "e1a1"
        assert bestmove(e, ["setoption name UCI_Chess960 value false", pos], "go depth 1 searchmoves e1c1") == "e1c1"
        # File-letter castling switches to the same form for that position only.
        assert bestmove(e, ["position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w HAha - 0 1"],
                        "go depth 1 searchmoves e1g1") == "e1h1"
        assert bestmove(e, [pos], "go depth 1 searchmoves e1g1") == "e1g1"
        assert bestmove(e, ["position fen r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w HAha - 0 1",
                            "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6"],
                        "go depth 1 searchmoves e1g1") == "e1g1"


def iteration_lines(e, go):
    e.send(go)
    return e.read_until("bestmove ")


def test_multipv(path):
    # Each value against the number of lines of one iteration report.
    cases = [("3", 3), ("0", 3), ("11", 10), ("-4", 1), ("1", 1)]  # 0 fails: no change
    with start_uci(path) as e:
        e.send("position startpos")
        e.send("setoption name MultiPV value 1")
        for value, lines in cases:
            e.send("setoption name MultiPV value " + value)
            out = [l for l in iteration_lines(e, "go depth 1") if l.startswith("info score ")]
            assert len(out) == lines, (value, out)
            if lines > 1:
                assert [l.split(" multipv ")[1].split()[0] for l in out] == [str(k) for k in range(1, lines + 1)]
            else:
                assert all(" multipv " not in l for l in out), out


def test_info_depth(path):
    with start_uci(path) as e:
        e.send("position startpos")
        for value, first_depth in [("3", 3), ("5", None), ("1", 1), ("-2", 1)]:
            e.send("setoption name Info_Depth value " + value)
            out = iteration_lines(e, "go depth 3")
            depth = 1
            seen = None
            for line in out:
                if line.startswith("info currmove") and seen is None:
                    seen = depth
                if line.startswith("info score "):
                    depth += 1
            assert seen == first_depth, (value, seen)


def printhash(e):
    e.send("printhash", "isready")
    lines = e.read_until("readyok")
    assert lines[0] == "# Transposition table:", lines
    return lines[1:-1]


def search_and_show_child(e):
    """Searches the start position, then sets up the position after the best move, which
    the search has stored; returns the table entries shown for it."""
    e.send("position startpos")
    move = iteration_lines(e, "go depth 3")[-1].split()[1]
    e.send("position startpos moves " + move)
    return printhash(e)


def test_tables_cleared(path):
    with start_uci(path) as e:
        e.send("position startpos")
        assert printhash(e) == []
        entries = search_and_show_child(e)
        assert 1 <= len(entries) <= 4 and entries[0].startswith("# Flag = "), entries
        for refused in ["setoption name Hash value 0", "setoption name Hash value abc"]:
            e.send(refused)  # the table keeps its entries
            assert printhash(e) == entries, refused
        for clearing in ["ucinewgame", "setoption name Clear_Hash", "setoption name Hash value 64",
                         "setoption name Hash value 64"]:
            assert search_and_show_child(e) != []
            e.send(clearing)
            assert printhash(e) == [], clearing
        # None of them touched the position or the options.
        e.send("setoption name MultiPV value 2")
        e.send("position startpos moves e2e4")
        e.send("ucinewgame")
        e.send("setoption name Clear_Hash")
        e.send("setoption name Hash value 32")
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
        out = [l for l in iteration_lines(e, "go depth 1") if l.startswith("info score ")]
        assert len(out) == 2, out


if __name__ == "__main__":
    main([test_setoption_goes_on_only_after_success, test_ponder_value_words_end_the_line,
          test_table_sizes_are_clamped, test_failed_allocation_keeps_the_old_table,
          test_start_with_little_memory, test_hash_4096_on_every_build, test_largest_table_offered_is_taken,
          test_fen_version_writes_castling, test_uci_chess960_writes_king_takes_rook,
          test_multipv, test_info_depth, test_tables_cleared])
