"""The command-line words: --help, --version and an unknown word, none of which reads input."""
import os
import re
import subprocess
import time

from vornproc import DEFAULT_TIMEOUT, main

VERSION_H = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "frontend", "version.h")


def engine_name():
    with open(VERSION_H) as f:
        return re.search(r'ENGINE_NAME\[\] = "([^"]*)"', f.read()).group(1)


def run_word(path, *words):
    """(exit status, stdout lines, stderr lines) of the engine started with the words, its
    input a pipe that holds "uci" and stays open: an engine that read it would answer on
    stdout, or wait for more and time out."""
    proc = subprocess.Popen([path, *words], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        try:
            proc.stdin.write(b"uci\n")
            proc.stdin.flush()
        except BrokenPipeError:
            pass  # it may have ended already
        status = proc.wait(DEFAULT_TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        raise AssertionError("vorn %r did not end; it waits on its input" % (words,))
    finally:
        try:
            proc.stdin.close()
        except BrokenPipeError:
            pass
    out = proc.stdout.read().decode().splitlines()
    err = proc.stderr.read().decode().splitlines()
    proc.stdout.close()
    proc.stderr.close()
    return status, out, err


def check(cond, what, result):
    if not cond:
        raise AssertionError("%s: status, stdout, stderr = %r" % (what, result))


def test_help(path):
    for words in (["--help"], ["--help", "extra"]):   # only the first word counts
        result = status, out, err = run_word(path, *words)
        check(status == 0 and err == [], "%r: exit 0, nothing on stderr" % words, result)
        check(out and out[0].startswith("Usage: vorn "), "%r: a usage line first" % words, result)
        text = "\n".join(out)
        for needed in ("uci", "xboard", "protocol 1 or 2", "vorn bench [depth]", "--version", "man 6 vorn"):
            check(needed in text, "%r: the usage names %r" % (words, needed), result)


def test_version(path):
    for words in (["--version"], ["--version", "--help"]):
        result = run_word(path, *words)
        check(result == (0, [engine_name()], []), "%r: the name and version alone" % words, result)


def test_unknown_word(path):
    usage = run_word(path, "--help")[1]
    # Near misses of the known words among them: matching is exact.
    for word in ("foo", "-h", "--HELP", "--help=1", "--vers", "Bench", "uci", ""):
        result = status, out, err = run_word(path, word, "--help")
        check(status == 2 and out == [], "%r: exit 2, nothing on stdout" % word, result)
        check(err[1:] == usage and err[0] == "vorn: unknown argument '%s'" % word,
              "%r: one error line, then the usage" % word, result)


def test_input_left_unread(path):
    # The words are read before anything reads standard input: what is waiting there stays
    # for whatever reads it next (under wine, vorn.exe is given the host's pipe itself: the
    # relay would read it).
    env = dict(os.environ)
    if os.environ.get("VORN_UNDER_WINE"):
        env["VORN_WINE_HOST_PIPE"] = "1"
    waiting = b"uci\nisready\n"
    for words in (["--version"], ["--help"], ["foo"]):
        read_end, write_end = os.pipe()
        try:
            os.write(write_end, waiting)
            proc = subprocess.Popen([path, *words], stdin=read_end, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, env=env)
            try:
                proc.wait(DEFAULT_TIMEOUT)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
                raise AssertionError("vorn %r did not end" % (words,))
            time.sleep(0.2)  # anything still reading on its behalf has had its chance
            os.set_blocking(read_end, False)
            try:
                left = os.read(read_end, 1024)
            except BlockingIOError:
                left = b""
            assert left == waiting, "vorn %r: %r of %r left unread" % (words, left, waiting)
        finally:
            os.close(read_end)
            os.close(write_end)


if __name__ == "__main__":
    main([test_help, test_version, test_unknown_word, test_input_left_unread])
