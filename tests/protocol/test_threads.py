"""Helper threads through both protocols: the Threads option and xboard's "cores", the
reports of a search on several threads, and the one-thread engine once they have ended."""
import time

from vornproc import main, score_lines, start_uci, start_xboard, sync, xsync

MIDDLEGAME = "position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9"


def search(e, go, position=MIDDLEGAME):
    e.send(position, go)
    return e.read_until("bestmove")


def field(line, name):
    words = line.split()
    return int(words[words.index(name) + 1])


def one_thread_lines(lines):
    """What a fixed-depth search on one thread repeats exactly: each iteration's score,
    depth, nodes and line (not its time), and the answer."""
    out = []
    for l in score_lines(lines):
        words = l.split()
        i = words.index("time")
        out.append(" ".join(words[:i] + words[i + 2:]))
    return out + [lines[-1]]


def test_one_thread_again_after_helpers(path):
    # The reference comes from the same process: each one draws its own hash keys, and
    # different keys may replace a table entry elsewhere, which moves a node count.
    with start_uci(path) as e:
        # It runs on one thread whatever the harness gives an engine.
        e.send("setoption name Threads value 1", "ucinewgame")
        expected = one_thread_lines(search(e, "go depth 9"))
        e.send("setoption name Threads value 4", "ucinewgame")
        sync(e)
        lines = search(e, "go depth 9")
        depths = [field(l, "depth") for l in score_lines(lines)]
        assert depths[-1] == 9 and depths == sorted(depths), lines
        nodes = [field(l, "nodes") for l in score_lines(lines)]
        assert nodes == sorted(nodes), lines
        e.send("setoption name Threads value 1", "ucinewgame")
        again = search(e, "go depth 9")
        assert one_thread_lines(again) == expected, "\n".join(
            ["expected:"] + expected + ["got:"] + one_thread_lines(again) + ["after:"] + score_lines(lines))


def test_stop_ends_every_thread(path):
    with start_uci(path) as e:
        e.send("setoption name Threads value 4")
        sync(e)
        e.send(MIDDLEGAME, "go infinite")
        time.sleep(0.3)
        e.send("stop")
        lines = e.read_until("bestmove", timeout=5)
        assert len(lines[-1].split()) >= 2
        # The helpers are idle: the next search answers, and the option may change again.
        e.send("setoption name Threads value 2")
        lines = search(e, "go depth 6")
        assert field(score_lines(lines)[-1], "depth") == 6


def test_root_moves_given_hold_for_every_thread(path):
    with start_uci(path) as e:
        e.send("setoption name Threads value 3")
        sync(e)
        for _ in range(3):
            lines = search(e, "go depth 7 searchmoves a2a3 h2h3")
            assert lines[-1].split()[1] in ("a2a3", "h2h3"), lines
            assert all(l.split()[l.split().index("pv") + 1] in ("a2a3", "h2h3") for l in score_lines(lines)), lines


def test_xboard_cores(path):
    with start_xboard(path) as e:
        e.send("cores 4")
        assert xsync(e) == []
        e.send("new", "sd 6", "usermove e2e4")
        lines = e.read_until("move ")
        assert lines[-1].split()[0] == "move", lines
        e.send("cores 1", "usermove d2d4")
        e.read_until("move ")
        assert xsync(e, 7) == []


if __name__ == "__main__":
    main([test_one_thread_again_after_helpers, test_stop_ends_every_thread, test_root_moves_given_hold_for_every_thread,
          test_xboard_cores])
