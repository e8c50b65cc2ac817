"""The "position" command (startpos, fen, moves), "searchmoves", and the debug commands."""
from vornproc import fen_of, legal_moves, main, print_position, start_uci, sync

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
AFTER_E4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"

START_PICTURE = [
    "",
    "#   FEN: " + START_FEN,
    "#",
    "#     *------------------------*",
    "#   8 |[r][n][b][q][k][b][n][r]|  Move #1 (white)",
    "#   7 |[p][p][p][p][p][p][p][p]|",
    "#   6 |   :::   :::   :::   :::|  En passant: -",
    "#   5 |:::   :::   :::   :::   |  Castling  : e1h1 e1a1 e8h8 e8a8 ",
    "#   4 |   :::   :::   :::   :::|  HM Clock  : 0",
    "#   3 |:::   :::   :::   :::   |  Kings     : e1 e8",
    "#   2 |<P><P><P><P><P><P><P><P>|  Material  : 4040 : 4040",
    "#   1 |<R><N><B><Q><K><B><N><R>|  PoSq      : 120 : 120",
    "#     *------------------------*",
    "#       a  b  c  d  e  f  g  h ",
    "",
]

START_MOVES = ("a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 "
               "b1a3 b1c3 g1f3 g1h3").split()


def test_start_position_display_and_moves(path):
    with start_uci(path) as e:
        assert print_position(e) == START_PICTURE  # a fresh engine holds the start position
        assert legal_moves(e) == START_MOVES
        e.send("position startpos moves e2e4", "position startpos")
        assert print_position(e) == START_PICTURE
        assert legal_moves(e) == START_MOVES
        e.send("legalmove")  # the singular works too
        e.expect("# ------------")
        assert e.read_until("# ------------")[-2] == "# g1h3"
        sync(e)


def test_printhash_on_an_empty_table(path):
    with start_uci(path) as e:
        for word in ["printhash", "prin", "printhashes", "printpositio"]:
            e.send(word)
            e.expect("# Transposition table:")
            sync(e)


def test_unknown_words_print_nothing(path):
    with start_uci(path) as e:
        for line in ["hello", "xyzzy isready", "Printposition", "legalmov", "pri"]:
            e.send(line)
            sync(e)


def test_moves_are_played_while_legal(path):
    # Moves after "moves" are played in order; the first one that is not a legal move of the
    # position ends the list with a message naming it, and the moves before it stay made.
    cases = [
        ("startpos moves e2e4", AFTER_E4),
        ("startpos moves e2e4 e7e5",
         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"),
        ("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"),
        ("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1h1",   # king takes rook
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"),
        ("startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 O-O",
         "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq - 5 4"),
        ("startpos moves e2e4 e2e4 d7d5", AFTER_E4, "e2e4"),             # no white piece to move for black
        ("startpos moves e2e5 e7e5", START_FEN, "e2e5"),                  # a pawn cannot go three squares
        ("startpos moves e2e4 zz e7e5", AFTER_E4, "zz"),
        ("startpos moves e2e4 e7e5 e1e3", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", "e1e3"),
        ("startpos moves g1f3 g8f6 e1g1", "rnbqkb1r/pppppppp/5n2/8/8/5N2/PPPPPPPP/RNBQKB1R w KQkq - 2 2", "e1g1"),
        ("startpos moves e2e4 a7a6 e4e5 d7d5 e5d6",               # en passant
         "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 3"),
        ("startpos moves e2e4 a7a6 e4e5 d7d6 e5d6 c7d6", "rnbqkbnr/1p2pppp/p2p4/8/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 4"),
        ("startpos moves e2e4 a7a6 e4e5 a6a5 e5d6", "rnbqkbnr/1ppppppp/8/p3P3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 3", "e5d6"),
        ("fen 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1 moves e2c3", "4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"),  # pinned
        ("fen 4k3/4r3/8/8/8/8/8/4K3 w - - 0 1 moves d1d2", "4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", "d1d2"),     # no piece
        ("fen 4k3/4r3/8/8/8/8/8/4K3 w - - 0 1 moves e1e2", "4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", "e1e2"),     # into check
        ("fen 4k3/4r3/8/8/8/8/8/4K3 w - - 0 1 moves e1d2", "4k3/4r3/8/8/8/8/3K4/8 b - - 1 1"),
        ("fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8n", "N7/7k/8/8/8/8/8/K7 b - - 0 1"),
        ("fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8", "8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8"),          # no piece named
        ("fen 8/P6k/8/8/8/8/8/K7 w - - 0 1 moves a7a8Q", "8/P6k/8/8/8/8/8/K7 w - - 0 1", "a7a8Q"),
        ("fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves e1c1", "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"),
        ("fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves O-O-O", "4k3/8/8/8/8/8/8/2KR3R b - - 1 1"),
        ("fen 4k3/8/8/8/8/8/8/R3K2R w K - 0 1 moves e1c1", "4k3/8/8/8/8/8/8/R3K2R w K - 0 1", "e1c1"),   # no right
        ("fen 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1 moves a1a1", "4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "a1a1"),
    ]
    with start_uci(path) as e:
        for command, fen, *refused in cases:
            e.send("position " + command, "isready")
            said = e.read_until("readyok")[:-1]
            assert said == ["info string Error: illegal move " + word for word in refused], (command, said)
            assert fen_of(e) == fen, command


def test_moves_end_their_line(path):
    with start_uci(path) as e:
        e.send("position startpos moves e2e4 isready")  # "isready" is taken as a move word
        e.expect("info string Error: illegal move isready")
        sync(e)
        assert fen_of(e) == AFTER_E4
        e.send("position startpos moves")
        assert fen_of(e) == START_FEN


def test_fen_fields(path):
    # Four to six fields up to "moves" or the end of the line.
    cases = [
        ("fen 4k3/8/8/8/8/8/8/4K2R w K - 7 30", "4k3/8/8/8/8/8/8/4K2R w K - 7 30"),
        ("fen 4k3/8/8/8/8/8/8/4K2R w K -", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"),
        ("fen 4k3/8/8/8/8/8/8/4K2R w K - moves e1g1", "4k3/8/8/8/8/8/8/5RK1 b - - 1 1"),
        ("fen 4k3/8/8/8/8/8/8/4K2R w K - 3 moves h1h2", "4k3/8/8/8/8/8/7R/4K3 b - - 4 1"),
        ("fen   4k3/8/8/8/8/8/8/4K2R   b   K   -   0   9  ", "4k3/8/8/8/8/8/8/4K2R b K - 0 9"),
        ("fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1", START_FEN),
    ]
    with start_uci(path) as e:
        for command, fen in cases:
            e.send("position " + command)
            assert fen_of(e) == fen, command


def long_fen(length):
    """A valid FEN of exactly `length` characters (leading zeros pad the halfmove clock)."""
    base = "11111111/11111111/11111111/11111111/11111111/11111111/11111111/k11111K1 w - - 5 1"
    pad = length - len(base)
    return base.replace(" 5 1", " " + "0" * pad + "5 1")


def test_rejected_fen_keeps_the_position(path):
    # (command, reason given): the previous position stays, and one line says why.
    refused = [
        ("fen", "missing fields"),
        ("fen 4k3/8/8/8/8/8/8/4K3", "missing fields"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w", "missing fields"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 extra", "too many fields"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 2 moves e1e2", "too many fields"),
        ("fen 8/8/8/8/8/8/8/8 w - - 0 1", "not one king of each colour"),
        ("fen 4k3/8/8/8/8/8/8/4KK2 w - - 0 1", "not one king of each colour"),
        ("fen 4k3/8/8/8/8/8/8/4K3p w - - 0 1", "bad piece placement"),      # nine files
        ("fen 4k3/9/8/8/8/8/8/4K3 w - - 0 1", "bad piece placement"),
        ("fen 4k3/8/8/8/8/8/8/8/4K3 w - - 0 1", "bad piece placement"),    # nine ranks
        ("fen 4k3/8/8/8/8/8/4K3 w - - 0 1", "bad piece placement"),        # seven ranks
        ("fen 4k3/8/8/8/8/8/8/4K2P w - - 0 1", "pawn on the first or last rank"),
        ("fen 4k3/pppppppp/pppppppp/8/8/8/8/4K3 w - - 0 1", "too many pieces"),
        ("fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1", "side not to move is in check"),
        ("fen 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1 moves e1d1", "side not to move is in check"),
        ("fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1", "bad side to move"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w - e9 0 1", "bad en passant field"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w - - x 1", "bad move counters"),
        ("fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1y", "bad move counters"),
        ("fen " + long_fen(104), "too long"),                               # longer than a FEN can be
        ("fen " + long_fen(104) + " moves e1e2", "too long"),
    ]
    with start_uci(path) as e:
        e.send("position startpos moves e2e4")
        for command, reason in refused:
            e.send("position " + command, "isready")
            said = e.read_until("readyok")[:-1]
            assert said == ["info string Error: illegal position: " + reason], (command, said)
            assert fen_of(e) == AFTER_E4, command
            assert len(legal_moves(e)) == 20, command
        # A refused FEN ends its line: the word after the six fields is not run.
        e.send("position fen 8/8/8/8/8/8/8/8 w - - 0 1 isready")
        e.expect("info string Error: illegal position: too many fields")
        sync(e)
        e.send("position fen " + long_fen(103), "isready")
        e.expect("readyok")
        assert fen_of(e) == "8/8/8/8/8/8/8/k5K1 w - - 5 1"


def test_long_game(path):
    # 880 plies of knight moves in one line of more than 4096 characters.
    shuffle = "g1f3 g8f6 f3g1 f6g8 " * 220
    line = "position startpos moves " + shuffle.strip()
    assert 4096 < len(line) < 8192
    with start_uci(path) as e:
        e.send(line, "isready")
        e.expect("readyok")
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 880 441"
        assert legal_moves(e) == START_MOVES
        # The answer is a move of this position, not of a game cut short.
        e.send("position startpos moves " + shuffle + "e2e4 e7e5 d2d4")
        legal = legal_moves(e)
        e.send("go depth 3")
        best = e.read_until("bestmove ")[-1].split()[1]
        assert best in legal, (best, legal)


def test_game_record_limit(path):
    # "moves" alone goes on from the current position; once the game holds 896 plies further
    # moves are refused, so that a search line always finds room behind them.
    shuffle = "g1f3 g8f6 f3g1 f6g8 " * 203
    with start_uci(path) as e:
        e.send("position startpos moves " + shuffle.strip())
        e.send("moves " + shuffle.strip(), "isready")
        assert e.read_until("readyok")[:-1] == ["info string Error: game too long"]
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 896 449"
        e.send("moves e2e4")
        e.expect("info string Error: game too long")
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 896 449"
        e.send("go depth 6")
        assert e.read_until("bestmove ")[-1].startswith("bestmove ")
        e.send("position startpos moves e2e4")
        assert fen_of(e) == AFTER_E4


def searched_moves(e, go):
    """The root moves announced in the first iteration of a search, and its best move."""
    e.send(go)
    lines = e.read_until("bestmove ")
    first = []
    for line in lines:
        if line.startswith("info score "):
            break
        if line.startswith("info currmovenumber "):
            first.append(line.split()[-1])
    return sorted(first), lines[-1].split()[1]


def test_searchmoves(path):
    with start_uci(path) as e:
        e.send("position startpos")
        assert searched_moves(e, "go depth 1 searchmoves e2e4") == (["e2e4"], "e2e4")
        assert searched_moves(e, "go depth 2 searchmoves h2h3 a2a3 h2h3")[0] == ["a2a3", "h2h3"]
        assert searched_moves(e, "go depth 1 searchmoves g1h3 e2e5 e2e4") == (["g1h3"], "g1h3")
        # A list without any legal move leaves every root move in play.
        assert searched_moves(e, "go depth 1 searchmoves e2e5 e2e4")[0] == sorted(START_MOVES)
        assert searched_moves(e, "go depth 1 searchmoves")[0] == sorted(START_MOVES)
        # A list given without a search does not outlive its line.
        e.send("searchmoves a2a3")
        e.send("position startpos moves e2e4")
        moves, best = searched_moves(e, "go depth 1")
        assert len(moves) == 20 and best[1] in "78", (moves, best)  # black's move


def test_no_legal_moves(path):
    with start_uci(path) as e:
        for fen in ["7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"]:
            e.send("position fen " + fen, "go depth 3")
            e.expect("info string Error: No legal moves")
            e.expect("bestmove 0000")
            sync(e)
            assert legal_moves(e) == []


if __name__ == "__main__":
    main([test_start_position_display_and_moves, test_printhash_on_an_empty_table,
          test_unknown_words_print_nothing, test_moves_are_played_while_legal, test_moves_end_their_line,
          test_fen_fields, test_rejected_fen_keeps_the_position, test_long_game, test_game_record_limit,
          test_searchmoves,
          test_no_legal_moves])
