"""The command-line words: --help, --version and an unknown word, none of which reads input."""
import os
import re
import subprocess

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
        for needed in ("uci", "xboard", "vorn bench [depth]", "--version", "man 6 vorn"):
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


if __name__ == "__main__":
    main([test_help, test_version, test_unknown_word])
