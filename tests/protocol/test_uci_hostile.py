"""Input no GUI would send: it must never crash the engine, hang it or spoil its position."""
import random

from vornproc import fen_of, legal_moves, main, run_session, start_uci, sync

AFTER_E4_E5 = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"


def position_intact(e, fen=AFTER_E4_E5):
    sync(e)
    assert fen_of(e) == fen
    assert len(legal_moves(e)) == 29


def binary_noise(seed, size):
    """Random bytes with every lower-case letter made upper-case, so that no word can name a
    command: what the engine does with them must leave everything as it was."""
    rng = random.Random(seed)
    data = bytearray(rng.getrandbits(8) for _ in range(size))
    return bytes(b - 32 if 97 <= b <= 122 else b for b in data)


def test_binary_bytes(path):
    with start_uci(path) as e:
        e.send("position startpos moves e2e4 e7e5")
        for seed in range(4):
            e.send_raw(binary_noise(seed, 50000) + b"\n")
            position_intact(e)
        e.send_raw(bytes(range(256)) + b"\n")
        position_intact(e)


def test_nul_bytes(path):
    with start_uci(path) as e:
        # (input, number of "readyok" it gets): a NUL is read as a blank.
        for data, answers in [(b"isready\0\n", 1), (b"\0isready\n", 1), (b"\0\0\0\n", 0),
                              (b"is\0ready\n", 1), (b"isready\0isready\0\n", 1)]:
            e.send_raw(data)
            for _ in range(answers):
                e.expect("readyok")
            sync(e)
        # The move after a NUL is still read.
        e.send_raw(b"position startpos moves e2e4\0e7e5\n")
        position_intact(e)
    lines, status = run_session(path, b"uci\n\0\0\0")
    assert lines[-1] == "uciok" and status == 0


def test_huge_lines(path):
    # Every line too long to be read whole is refused whole, and no piece of it runs.
    cases = ["x" * 100000, " " * 100000, "X" * 99999 + " isready", "X" * (4095 * 24) + "isready",
             "position fen " + "8/" * 50000, "setoption name " + "H" * 100000,
             "setoption name Hash value " + "9" * 100000,
             "position startpos moves " + "g1f3 g8f6 f3g1 f6g8 " * 5000]
    with start_uci(path) as e:
        e.send("position startpos moves e2e4 e7e5")
        for line in cases:
            e.send(line, "isready")
            assert e.read_until("readyok") == ["info string Error: line too long", "readyok"], line[:40]
            position_intact(e)


def test_malformed_fens(path):
    texts = [
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqZZ - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e9 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - -1 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 99999999999999999999 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 99999999999999999999",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w ABCDEFGHabcdefgh - 0 1",
        "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",
        "4k3/8/8/8/8/8/8/R3K2R b HAha - 0 1",
        "k7/8/8/8/8/8/8/7K w - - 0 1",
        "k/8/8/8/8/8/8/7K w - - 0 1",
        "88888888/8/8/8/8/8/8/4K2k w - - 0 1",
        "////////k7/K7 w - - 0 1",
        "kK6/////// w - - 0 1",
        "k7/8/8/8/8/8/8/K7/ w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -\x01 0 1",
        "pppppppp/pppppppp/pppppppp/ppppkppp/PPPPKPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP w - - 0 1",
        "PPPPPPPP/8/8/8/8/8/8/k6K w - - 0 1",
        "8/8/8/8/8/8/8/k6K w - - 0 1 moves",
        "8/1P6/8/8/8/8/8/k6K w - - 0 1 moves b7b8q b7b8r",
        "K7/8/8/8/8/8/8/k7 b - - 0 1 moves a1b1 a8a7",
        "7k/8/8/8/8/8/8/7K w - h9 0 1",
        "7k/8/8/8/8/8/8/7K w - a 0 1",
        "7k/8/8/8/8/8/8/7K w - - 00000000000000000000000000000000000000000000000000000000000000000 1",
    ]
    with start_uci(path) as e:
        for text in texts:
            e.send("position startpos moves e2e4 e7e5")
            e.send("position fen " + text, "isready")
            said = e.read_until("readyok")[:-1]
            assert len(said) <= 1 and all(l.startswith(("info string Error: illegal position: ",
                                                         "info string Error: illegal move ")) for l in said), said
            fen = fen_of(e)
            moves = legal_moves(e)
            # Whatever was made of it, the engine can still search the position it holds.
            e.send("go depth 2")
            last = e.read_until(lambda l: l.startswith("bestmove ") or l.startswith("info string Error"))[-1]
            assert last.startswith("bestmove ") == bool(moves), (text, fen, last)
            sync(e)


def test_absurd_numbers(path):
    goes = [
        "go depth 99999999999999999999 nodes 5000",
        "go depth 2 wtime 99999999999999999999 btime -99999999999999999999",
        "go depth 2 wtime -5 btime -5 winc -5 binc -5",
        "go depth 2 wtime 2147483647 winc 2147483647 movestogo -1",
        "go depth 2 wtime 0 btime 0 movestogo 0",
        "go depth 2 movetime -1",
        "go depth 2 nodes -1",
        "go depth 2 nodes 99999999999999999999999",
        "go depth 2 mate -3",
        "go depth 2 mate 99999999999",
        "go depth -7",
        "go depth 0 nodes 3000",
        "go depth 2 wtime +-3 btime --",
        "go depth 2 movetime 99999999999999999999",
    ]
    with start_uci(path) as e:
        e.send("setoption name Info_Depth value -99999999999999999999")
        e.send("setoption name MultiPV value 99999999999999999999")
        e.send("position startpos moves e2e4 e7e5")
        for go in goes:
            e.send(go)
            e.read_until("bestmove ", timeout=60)
            position_intact(e)
        e.send("setoption name Info_Depth value 99999999999999999999")
        e.send("setoption name MultiPV value -99999999999999999999")
        e.send("go depth 3")
        e.read_until("bestmove ")
        position_intact(e)


def test_commands_while_searching_are_ignored(path):
    # Only isready, stop, ponderhit, debug and quit act while a search runs.
    with start_uci(path) as e:
        e.send("position startpos moves e2e4 e7e5")
        e.send("go infinite")
        e.send("position startpos", "ucinewgame", "setoption name Hash value 1",
               "setoption name MultiPV value 5", "go depth 1", "printposition", "legalmoves", "isready")
        lines = e.read_until("readyok", timeout=10)
        e.send("stop")
        lines += e.read_until("bestmove ")
        assert all(not l.startswith("#") for l in lines), lines
        position_intact(e)
        e.send("go depth 1")
        out = [l for l in e.read_until("bestmove ") if l.startswith("info score ")]
        assert len(out) == 1, out  # MultiPV was not changed under the search


def test_end_of_input_during_search(path):
    # The search stops as on "stop", reports, and the process ends as on "quit".
    lines, status = run_session(path, b"uci\nposition startpos\ngo depth 5\n", timeout=60)
    assert lines[-1].startswith("bestmove ") and status == 0
    lines, status = run_session(path, b"uci\nposition startpos\ngo infinite\n", timeout=60)
    assert lines[-1].startswith("bestmove ") and status == 0


if __name__ == "__main__":
    main([test_binary_bytes, test_nul_bytes, test_huge_lines, test_malformed_fens, test_absurd_numbers,
          test_commands_while_searching_are_ignored, test_end_of_input_during_search])
