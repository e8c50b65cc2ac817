"""Each report of a search is printed once: the periodic progress line (a node polled twice at
one count used to print it twice), and at a level the line of the move played (printed again
after the choice even when the choice kept it first)."""
from vornproc import main, start_uci, score_lines, threads_under_test

# An endgame whose search polls many leaves twice: at one thread its first progress line
# came twice.
PROGRESS_FEN = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
PROGRESS_NODES = 6500000  # three progress lines, one every 2^21 nodes
# The knight takes a queen: every other move is far outside a level's margin, so the
# choice keeps the best line first.
LEVEL_FEN = "rnb1kbnr/pppp1ppp/8/4p3/4P2q/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 1"


def repeated(lines):
    """The lines printed twice in a row."""
    return [a for a, b in zip(lines, lines[1:]) if a == b]


def test_progress_lines_once(path):
    # The reports follow the main worker's own count: with helpers the limit is raised for it.
    threads = threads_under_test()
    with start_uci(path, timeout=180) as e:
        e.send("position fen " + PROGRESS_FEN, "go nodes %d" % (PROGRESS_NODES * threads))
        lines = e.read_until("bestmove")
    progress = [l for l in lines if l.startswith("info depth ") and " nps " in l]
    assert len(progress) >= (3 if threads == 1 else 1), "\n".join(lines[-20:])
    assert not repeated(progress), "progress lines printed twice: %r" % repeated(progress)
    counts = [int(l.split()[l.split().index("nodes") + 1]) for l in progress]
    assert counts == sorted(set(counts)), counts


def test_level_line_once(path):
    cases = [  # (level, go command)
        (1000, "go depth 6"),
        (1400, "go wtime 10000 btime 10000"),
        (1600, "go movetime 3000"),
    ]
    for elo, go in cases:
        with start_uci(path) as e:
            e.send("setoption name UCI_LimitStrength value true", "setoption name UCI_Elo value %d" % elo,
                   "position fen " + LEVEL_FEN, go)
            lines = e.read_until("bestmove")
        scores = score_lines(lines)
        assert scores and lines[-1].startswith("bestmove f3h4"), (elo, go, lines[-6:])
        assert not repeated(scores), "level %d, %s: the last line twice:\n%s" % (elo, go, "\n".join(scores[-3:]))
        assert " pv f3h4" in scores[-1], (elo, go, scores[-1])


if __name__ == "__main__":
    main([test_progress_lines_once, test_level_line_once])
