"""A timed search answers with nothing more written to its input, whatever kind of standard
input the engine has. Here a plain pipe of the host, written once and then left alone, as
xboard and polyglot on Linux give it: under wine (VORN_UNDER_WINE) vorn.exe then gets the
host's pipe itself, which wine shows as a pipe that cannot be peeked at, not the relay's pipe
of wine's own. A search that took that input for waiting blocked in a read until the next
line came. Commands sent during a search still reach it."""
import os

from vornproc import Engine, main, xsync

# Far more than any of these searches takes: an engine blocked in a read never answers.
ANSWER_WAIT = 30.0


def plain_pipe_engine(path):
    env = dict(os.environ)
    if os.environ.get("VORN_UNDER_WINE"):
        env["VORN_WINE_HOST_PIPE"] = "1"
    return Engine(path, timeout=ANSWER_WAIT, env=env)


def test_timed_searches_answer_alone(path):
    cases = [  # (session written in one piece, the answer's first word)
        (["uci", "position startpos", "go wtime 4000 btime 4000"], "bestmove"),
        (["uci", "position startpos moves e2e4", "go movetime 300"], "bestmove"),
        (["uci", "position startpos", "go wtime 2000 btime 2000 winc 100 binc 100 movestogo 5"], "bestmove"),
        (["xboard", "protover 2", "new", "level 40 0:04 0", "usermove e2e4"], "move"),
        (["xboard", "protover 2", "new", "st 1", "go"], "move"),
        (["xboard", "new", "level 0 0:03 0", "e2e4"], "move"),  # version 1: the bare move
    ]
    for session, answer in cases:
        with plain_pipe_engine(path) as e:
            e.send(*session)
            try:
                e.read_until(lambda l: l.split()[:1] == [answer])
            except AssertionError as exc:
                raise AssertionError("no %r with the input left alone after %r:\n%s" % (answer, session, exc))


def test_commands_during_a_search(path):
    with plain_pipe_engine(path) as e:
        e.send("uci", "position startpos", "go infinite")
        e.read_until("info score")
        e.send("isready")
        e.read_until("readyok")
        e.send("stop")
        e.read_until("bestmove")
    with plain_pipe_engine(path) as e:
        e.send("xboard", "protover 2", "post", "analyze")
        e.read_until(lambda l: l[:3].strip().isdigit())
        xsync(e, 7)
        e.send("exit", "quit")
        assert e.wait() == 0


if __name__ == "__main__":
    main([test_timed_searches_answer_alone, test_commands_during_a_search])
