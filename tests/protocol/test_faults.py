"""Faults around the engine: its output closed by the GUI, its input ending in any state, "quit"
in the middle of a search, and tables that cannot be had under a memory limit."""
import os
import time

from vornproc import (Engine, is_thinking_line, main, memory_limit, start_uci, start_xboard, sync,
                      under_node, xsync)

PROMPT = 10.0  # seconds within which the process must be gone; generous for sanitizer builds


def cpu_ticks(pid):
    """User plus system time of a process, in clock ticks."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def ends_within(e, seconds):
    try:
        e.proc.wait(seconds)
        return True
    except Exception:
        return False


def rest_of_session(e, seconds=PROMPT):
    """Every line until the process closes its output, then its exit status; all of it within
    `seconds`, however busy the output."""
    deadline = time.monotonic() + seconds
    lines = []
    while True:
        line = e.read_line(timeout=max(0.0, deadline - time.monotonic()))
        if line is None:
            return lines, e.wait(max(0.1, deadline - time.monotonic()))
        lines.append(line)


def test_closed_output(path):
    # The GUI closes its end of the engine's output, then goes on writing. The engine may die of
    # the broken pipe or go on, but it must not spin, and the end of its input still ends it.
    cases = [
        (start_uci, ["isready", "position startpos", "go depth 8", "isready"]),
        (start_xboard, ["new", "sd 8", "go", "ping 1"]),
        (lambda p: Engine(p), ["uci", "isready", "go depth 8"]),   # closed before the first line
    ]
    for start, commands in cases:
        with start(path) as e:
            e.proc.stdout.close()
            e.send(*commands)
            if not ends_within(e, 5.0):
                before = cpu_ticks(e.proc.pid)
                time.sleep(1.0)
                spent = cpu_ticks(e.proc.pid) - before
                assert spent < os.sysconf("SC_CLK_TCK") // 5, ("busy with no reader", commands, spent)
                e.close_input()
                assert ends_within(e, PROMPT), ("no end after the end of input", commands)


def end_input_in_state(path, start, commands, ready, expect):
    """Starts a session, sends commands, waits for a line matching ready (the state is reached),
    then closes the input: the process must end with status 0 within PROMPT seconds."""
    with start(path, timeout=30) as e:
        e.send(*commands)
        e.read_until(ready)
        e.close_input()
        lines, status = rest_of_session(e)
        assert status == 0, (commands, status, lines[-5:])
        expect(commands, lines)


def one_bestmove(commands, lines):
    moves = [l for l in lines if l.startswith("bestmove")]
    assert len(moves) == 1 and lines[-1] == moves[0], (commands, lines[-5:])
    assert moves[0].split()[1] not in ("0000", "(none)"), moves


def one_move(commands, lines):
    moves = [l for l in lines if l.startswith("move ")]
    assert len(moves) == 1, (commands, lines[-5:])


def no_move(commands, lines):
    assert not [l for l in lines if l.startswith("move ") or l.startswith("bestmove")], (commands, lines[-5:])


def searching(line):
    return line.startswith("info score ") or is_thinking_line(line)


def test_end_of_input_in_every_state(path):
    cases = [
        # UCI searches that no limit would end: stopped as by "stop", their move printed.
        (start_uci, ["position startpos", "go"], searching, one_bestmove),
        (start_uci, ["position startpos", "go mate 1"], searching, one_bestmove),
        (start_uci, ["position startpos moves e2e4 e7e5", "go ponder"], searching, one_bestmove),
        (start_uci, ["position startpos", "go infinite nodes 3000"], searching, one_bestmove),
        # xboard: a think plays its move first; pondering and analysis just end.
        (start_xboard, ["new", "st 600", "go"], searching, one_move),
        (start_xboard, ["new", "level 0 60 0", "go"], searching, one_move),
        (start_xboard, ["new", "go"], searching, one_move),
        (start_xboard, ["new", "force", "analyze"], searching, no_move),
    ]
    for start, commands, ready, expect in cases:
        end_input_in_state(path, start, commands, ready, expect)
    # Pondering: the ponder search seen running before the end.
    with start_xboard(path, timeout=30) as e:
        e.send("new", "hard", "st 1", "go")
        e.read_until("Hint: ")
        e.read_until(is_thinking_line)
        e.close_input()
        lines, status = rest_of_session(e)
        assert status == 0 and not [l for l in lines if l.startswith("move ")], lines
    # Partial lines: the last one, without its newline, inside a search or as the first line.
    for text, partial in [(b"uci\nposition startpos\ngo infinite\n", b"isrea"),
                          (b"xboard\nprotover 2\nnew\nforce\nanalyze\n", b"exi")]:
        with Engine(path, timeout=30) as e:
            e.send_raw(text)
            e.read_until(searching)
            e.send_raw(partial)
            e.close_input()
            lines, status = rest_of_session(e)
            assert status == 0, text
            assert len([l for l in lines if l.startswith(("bestmove", "move "))]) == text.startswith(b"uci"), lines
    for text in [b"u", b"uc", b"xb", b"xboard", b"xboard\nprot"]:
        with Engine(path) as e:
            e.send_raw(text)
            e.close_input()
            lines, status = rest_of_session(e)
            assert status == 0, (text, lines)


def test_quit_while_searching(path):
    # (start, commands, line that shows the search running): "quit" ends the process at once,
    # with status 0 and no move for the search.
    cases = [
        (start_uci, ["position startpos", "go infinite"], "info score "),
        (start_uci, ["position startpos", "go depth 63"], "info score "),
        (start_uci, ["position startpos moves e2e4 e7e5", "go ponder"], "info score "),
        (start_xboard, ["new", "go"], is_thinking_line),
        (start_xboard, ["new", "force", "analyze"], is_thinking_line),
    ]
    for start, commands, running in cases:
        with start(path, timeout=30) as e:
            e.send(*commands)
            e.read_until(running)
            e.send("quit")
            lines, status = rest_of_session(e)
            assert status == 0, (commands, status)
            no_move(commands, lines)
    # Pondering, after the move of a think.
    with start_xboard(path, timeout=30) as e:
        e.send("new", "hard", "st 1", "go")
        e.read_until("Hint: ")
        e.read_until(is_thinking_line)
        e.send("quit")
        lines, status = rest_of_session(e)
        assert status == 0, status
        no_move("pondering", lines)


def test_refused_tables_under_a_memory_limit(path):
    # (Hash under UCI is in the options test.) Each refusal is said, and the engine plays on.
    limit = memory_limit(path, 600)
    if limit is None:
        return
    # Under node the module's memory ends at 2 GB, where no table above 1024 MB is offered:
    # there tables of 1024 MB taken first leave no room for another.
    big = 1024 if under_node() else 4096
    with start_uci(path, timeout=60, **limit) as e:
        if under_node():
            e.send("setoption name Hash value 1024", "setoption name Eval_Cache_MB value 1024")
            sync(e)
        for name in ["Eval_Cache_MB", "Pawn_Info_Cache_MB"]:
            e.send("setoption name %s value %d" % (name, big))
            line = e.read_line()
            assert line.startswith("info string Error: cannot allocate %d MB for %s" % (big, name)), line
            sync(e)
        e.send("position startpos", "go depth 5")
        assert e.read_until("bestmove ")[-1].split()[1] != "0000"
        sync(e)
    with start_xboard(path, timeout=60, **limit) as e:
        if under_node():
            e.send("option Transposition_Table_MB=1024", "option Eval_Cache_MB=1024")
            assert xsync(e) == []
        for command, name in [("option Transposition_Table_MB=%d" % big, "Transposition_Table_MB"),
                              ("option Eval_Cache_MB=%d" % big, "Eval_Cache_MB"), ("memory 4096", "memory")]:
            e.send(command)
            lines = xsync(e)
            assert len(lines) == 1 and lines[0].startswith("# %s: " % name), (command, lines)
            assert "could not be allocated" in lines[0], lines
        e.send("new", "sd 5", "go")
        e.read_until("move ")
        assert xsync(e) == []


def test_unfinished_line_does_not_stall_a_search(path):
    # A GUI may write a command in several pieces; until its end arrives the search goes on.
    with start_uci(path) as e:
        e.send("position startpos", "go movetime 300")
        e.send_raw(b"isrea")
        assert e.read_until("bestmove ", timeout=5)[-1].startswith("bestmove ")
        e.send_raw(b"dy\n")
        e.expect("readyok")
    with start_xboard(path) as e:
        e.send("new", "st 1", "go")
        e.send_raw(b"pi")
        assert e.read_until("move ", timeout=5)[-1].startswith("move ")
        e.send_raw(b"ng 7\n")
        e.expect("pong 7")

if __name__ == "__main__":
    main([test_closed_output, test_end_of_input_in_every_state, test_quit_while_searching,
          test_refused_tables_under_a_memory_limit, test_unfinished_line_does_not_stall_a_search])
