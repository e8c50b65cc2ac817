"""The xboard handshake, the command table's answers, and the process around them."""
import os
import signal
import time

from vornproc import (XBOARD_FEATURES, Engine, fen_of, main, run_session, start_xboard, xsync)

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


def test_feature_block(path):
    with Engine(path) as e:
        e.send("xboard", "protover 2")
        for expected in XBOARD_FEATURES:
            e.expect(expected)
        assert e.quiet_for(0.3)
        e.send("quit")
        assert e.wait() == 0


def test_without_protover_version_1(path):
    # A first command other than "protover" opens a version-1 session: no features, and the
    # command acts as it does in version 2.
    cases = [("new", []), ("ping 1", ["pong 1"]), ("random", []), ("level 40 0 0", []),
             ("protove 2", ["Error (unknown command): protove"]),
             ("xboard", ["Error (unknown command): xboard"])]
    for first, expected in cases:
        lines, status = run_session(path, "xboard\n%s\nping 9\nquit\n" % first)
        assert lines == expected + ["pong 9"], (first, lines)
        assert status == 0
    # The number after protover is not read.
    lines, status = run_session(path, "xboard\nprotover 3\nquit\n")
    assert lines == XBOARD_FEATURES and status == 0, lines


def test_end_of_input_and_quit(path):
    for text in ["xboard\n", "xboard\nprotover 2\n", "xboard\nprotover 2\nnew\nquit\nping 1\n"]:
        lines, status = run_session(path, text)
        assert status == 0, text
        assert "pong 1" not in lines


def test_ping_answered_before_the_next_command(path):
    with start_xboard(path) as e:
        e.send("ping 7", "white")
        e.expect("pong 7")
        e.expect("Error (unknown command): white")
        e.send("ping")  # no number: ignored
        assert e.quiet_for(0.3)


def test_command_errors(path):
    cases = [
        ("time 3000", ["Error (unknown command): time"]),
        ("otim 3000", ["Error (unknown command): otim"]),
        ("white", ["Error (unknown command): white"]),
        ("black", ["Error (unknown command): black"]),
        ("hello world", ["Error (unknown command): hello"]),
        ("e2e4", ["Error (unknown command): e2e4"]),
        ("usermove e2e5", ["Illegal move: e2e5"]),
        ("usermove e1g1", ["Illegal move: e1g1"]),
        ("usermove", []),
        ("rejected san", ['# Feature "san" is essential for Vorn 0.9.2 beta XR to work correctly.']),
        ("rejected time", ['# Feature "time" is essential for Vorn 0.9.2 beta XR to work correctly.']),
        ("rejected ping", []),
        ("accepted usermove", []),
        ("option Debug=1", ["# Debug output enabled"]),
        ("option Debug=0", []),
        # A refused option is answered like a refused command.
        ("option Hash=64", ["Error (unknown option): option Hash=64"]),
        ("option Foo=1", ["Error (unknown option): option Foo=1"]),
        ("option =1", ["Error (unknown option): option =1"]),
        ("option", ["Error (unknown option): option"]),
        ("option UCI_Elo=abc", ["Error (bad value): option UCI_Elo=abc"]),
        ("option UCI_Elo=", ["Error (bad value): option UCI_Elo="]),
        ("option UCI_Elo", ["Error (bad value): option UCI_Elo"]),
        ("option UCI_LimitStrength=2", ["Error (bad value): option UCI_LimitStrength=2"]),
        ("option Mode=Nonsense", ["Error (bad value): option Mode=Nonsense"]),
        ("option Eval_Cache_MB=0", ["Error (bad value): option Eval_Cache_MB=0"]),
        ("option UCI_Elo=99999", []),  # held in its range, as before
        ("option UCI_LimitStrength=0", []),
        ("memory 3", []),
        ("variant fischerandom", []),
        ("random", []),
        ("computer", []),
        ("name Someone", []),
        ("rating 2000 1800", []),
        ("draw", []),
        ("bk", []),
        (".", []),
        ("nps 10000", []),
        ("", []),
    ]
    with start_xboard(path) as e:
        e.send("new")
        for line, expected in cases:
            e.send(line)
            got = xsync(e)
            assert got == expected, "%r gave %r\n%s" % (line, got, e.dump())
        # None of it moved a piece or started the engine thinking.
        assert fen_of(e) == START_FEN


def test_force_mode_records_the_moves(path):
    with start_xboard(path) as e:
        e.send("new", "force", "usermove e2e4", "usermove e7e5", "usermove g1f3", "usermove b8c6")
        assert xsync(e) == []
        assert e.quiet_for(0.5)
        assert fen_of(e) == "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"
        e.send("undo")
        assert fen_of(e) == "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"
        e.send("remove")
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"
        # An illegal move in the middle changes nothing; the following one is read.
        e.send("usermove e7e4", "usermove d7d5")
        assert xsync(e) == ["Illegal move: e7e4"]
        assert fen_of(e) == "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"


def test_commands_before_new_act_on_the_start_position(path):
    with start_xboard(path) as e:
        e.send("force", "usermove d2d4")
        assert xsync(e) == []
        assert fen_of(e) == "rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR b KQkq - 0 1"


def test_setboard(path):
    with start_xboard(path) as e:
        e.send("new", "force", "setboard 4k3/8/8/8/8/8/8/4K2R w K - 3 40")
        assert fen_of(e) == "4k3/8/8/8/8/8/8/4K2R w K - 3 40"
        for bad in ["setboard 8/8/8/8/8/8/8/8 w - - 0 1", "setboard 4k3/8/8/8/8/8/8/4K2R w K -",
                    "setboard garbage a b c d e", "setboard " + "1" * 200 + " w - - 0 1"]:
            e.send(bad)
            assert xsync(e) == ["tellusererror Illegal position"], bad
            assert fen_of(e) == "4k3/8/8/8/8/8/8/4K2R w K - 3 40", bad


def test_hostile_input(path):
    lines = [
        "level 99999999999 99999999999:99999999999 99999999999",
        "level -5 -3:-7 -1",
        "level 40 5 0",
        "st 99999999999", "st -3", "sd -99999999999", "sd 99999999999", "ping -2147483648",
        "memory -5", "memory 0",
        "option =", "option Transposition_Table_MB=-5", "option Debug=99999999999999",
        "option " + "D" * 5000 + "=1",
        "setboard " + " ".join(["x" * 3000] * 6),
        "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0",
        "setboard rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkqKQkqKQkq - 0 1",
        "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9 0 1",
        "usermove " + "e2e4" * 2000, "usermove \xff\xfe", "usermove e2e4q", "usermove a1a1", "usermove h8h9",
        "rejected " + "s" * 5000, "hint", "undo", "remove", "." * 100,
        "x" * 10000, "\t", "\x00abc", "go" + "o" * 4090,
    ]
    with start_xboard(path) as e:
        e.send("new", "force")
        for line in lines:
            e.send_raw(line.encode("latin-1") + b"\n")
        e.send_raw(b"\x01\x02\xff" * 3000 + b"\n")
        e.send("force", "new", "force")
        xsync(e, 11)
        assert fen_of(e) == START_FEN
        e.send("quit")
        assert e.wait() == 0


def test_interrupt_signal(path):
    if os.environ.get("VORN_UNDER_WINE"):
        print("SKIP under wine: the signal would reach the wine process of the relay, not the Windows program")
        return
    if os.environ.get("VORN_UNDER_NODE"):
        print("SKIP under node: the signal reaches node, which the WebAssembly module cannot tell to ignore it")
        return
    # Ignored under "xboard" (interfaces send it to the engine's whole process group) ...
    with start_xboard(path) as e:
        e.proc.send_signal(signal.SIGINT)
        time.sleep(0.2)
        assert xsync(e, 5) == []
        e.send("quit")
        assert e.wait() == 0
    # ... and fatal under "cxboard".
    with start_xboard(path, first="cxboard") as e:
        assert xsync(e, 6) == []
        e.proc.send_signal(signal.SIGINT)
        assert e.wait() == -signal.SIGINT


if __name__ == "__main__":
    main([test_feature_block, test_without_protover_version_1, test_end_of_input_and_quit,
          test_ping_answered_before_the_next_command, test_command_errors, test_force_mode_records_the_moves,
          test_commands_before_new_act_on_the_start_position, test_setboard, test_hostile_input,
          test_interrupt_signal])
