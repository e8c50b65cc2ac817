"""xboard sessions as desktop interfaces open them: version 1 without "protover", bare moves,
mate scores in the thinking line, and analysis that goes on after a refused command."""
from vornproc import Engine, is_thinking_line, legal_moves, main, start_uci, start_xboard, xsync

# The lines the interfaces send before the game, and the last one's first word.
OPENINGS = {
    "gnome-chess": ["xboard", "random", "hard"],
    "Knights": ["xboard", "level 40 0 0"],
    "new game": ["xboard", "new"],
}
REPLIES = 2  # engine moves per game (each takes about 7 s under the default time control)


def legal_after(oracle, moves):
    oracle.send("position startpos moves " + " ".join(moves) if moves else "position startpos")
    return legal_moves(oracle)


def test_version_1_games(path):
    # The interfaces play White with bare moves; the engine answers each with a legal "move"
    # (under xboard's default 40 moves in 5 minutes when no time control is set), then "quit"
    # ends it. The games run side by side.
    with start_uci(path) as oracle:
        engines = {name: Engine(path, timeout=30) for name in OPENINGS}
        try:
            games = {name: [] for name in OPENINGS}
            for name, e in engines.items():
                e.send(*OPENINGS[name])
            for _ in range(REPLIES):
                for name, e in engines.items():
                    # The interface's move: the last legal one, so that the games differ from
                    # the engine's own preferences.
                    move = legal_after(oracle, games[name])[-1]
                    games[name].append(move)
                    e.send(move)
                for name, e in engines.items():
                    lines = e.read_until(lambda l: l.startswith("move ") or "rror" in l or "llegal" in l)
                    words = lines[-1].split()
                    assert words[0] == "move", (name, e.dump())
                    assert words[1] in legal_after(oracle, games[name]), (name, e.dump())
                    games[name].append(words[1])
            for name, e in engines.items():
                e.send("quit")
                assert e.wait() == 0, name
                assert not any("feature" in l or "rror" in l for l in e.read_all()), (name, e.dump())
        finally:
            for e in engines.values():
                e.kill()


def test_bare_moves(path):
    # Version 1, and version 2 once "usermove" is rejected, take moves without the prefix.
    for opening in (["xboard", "new", "force"], ["xboard", "protover 2", "rejected usermove", "new", "force"]):
        with Engine(path) as e:
            e.send(*opening)
            e.send("e2e4", "e2e5", "e7e5", "e1g1", "O-O", "e4e5q", "g1f3", "b8c6", "printposition")
            lines = e.read_until(lambda l: "FEN:" in l)
            assert "Illegal move: e2e5" in lines and "Illegal move: e1g1" in lines, e.dump()
            assert "Illegal move: O-O" in lines and "Illegal move: e4e5q" in lines, e.dump()
            assert lines[-1].endswith("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"), e.dump()
            e.send("quit")
            assert e.wait() == 0
    # In version 2 the prefix stays required until it is rejected; then the engine answers.
    with start_xboard(path) as e:
        e.send("new", "sd 3", "e2e4")
        assert xsync(e) == ["Error (unknown command): e2e4"]
        e.send("rejected usermove", "e2e4")
        assert e.read_until("move ")[-1].startswith("move "), e.dump()
        e.send("quit")
        assert e.wait() == 0


def test_mate_scores_in_the_thinking_line(path):
    cases = [
        ("k7/8/2K5/8/8/8/8/7R w - - 0 1", 100002),   # mate in 2
        ("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 100001),   # mate in 1
        ("k7/8/1K6/8/8/8/8/7R b - - 0 1", -100001),  # mated in 1
    ]
    with start_xboard(path) as e:
        for fen, score in cases:
            e.send("new", "force", "setboard " + fen, "post", "sd 8", "go")
            lines = e.read_until("move ")
            thinking = [l for l in lines if is_thinking_line(l)]
            assert int(thinking[-1].split()[1]) == score, (fen, e.dump())
            xsync(e)
        # Other scores are centipawns as before.
        e.send("new", "post", "sd 4", "go")
        thinking = [l for l in e.read_until("move ") if is_thinking_line(l)]
        assert all(abs(int(l.split()[1])) < 1000 for l in thinking), e.dump()


def test_refused_commands_leave_the_analysis_running(path):
    illegal = ["tellusererror Illegal position"]
    cases = [  # moves played first, the refused command, what it prints
        (["e2e4"], "setboard", illegal),
        (["e2e4"], "setboard not a fen", illegal),
        ([], "undo", []),
        (["e2e4"], "remove", []),
    ]
    for moves, refused, printed in cases:
        with start_xboard(path) as e:
            e.send("new", "force", *["usermove " + m for m in moves])
            e.send("post", "analyze")
            depth = 0
            while depth < 4:
                line = e.read_line()
                if is_thinking_line(line):
                    depth = int(line.split()[0])
            # Analysis answers a ping at once, after the command before it.
            e.send(refused, "ping 5")
            seen = e.read_until("pong 5")
            assert [l for l in seen[:-1] if not is_thinking_line(l)] == printed, (refused, e.dump())
            depth = max([depth] + [int(l.split()[0]) for l in seen if is_thinking_line(l)])
            # The analysis goes on: deeper lines come.
            while True:
                line = e.read_line(timeout=20)
                if is_thinking_line(line) and int(line.split()[0]) > depth:
                    break
            e.send("exit", "quit")
            assert e.wait() == 0


if __name__ == "__main__":
    main([test_version_1_games, test_bare_moves, test_mate_scores_in_the_thinking_line,
          test_refused_commands_leave_the_analysis_running])
