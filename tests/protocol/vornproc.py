"""Drives a real engine process through pipes, with timeouts so that a hang fails a test.

    with Engine(path) as e:
        e.send("uci")
        lines = e.read_until("uciok")      # list of lines up to and including the match
        e.send("isready"); e.expect("readyok")
        e.send("quit"); assert e.wait() == 0

With VORN_TEST_THREADS=N every engine started with "uci", or "xboard" and "protover", is given
N search threads unseen by the test, and with VORN_TEST_MODE=Strong the Strong search;
needs_one_thread() skips what only Classic's one-thread search repeats. The measuring
scripts of tools/ drive their engines (Vorn's and others') with it too.
"""
import os
import resource
import select
import subprocess
import sys
import time

DEFAULT_TIMEOUT = 20.0


SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                     "WARNING: ThreadSanitizer", "ERROR: ThreadSanitizer")


def threads_under_test():
    """The search threads every engine is given (VORN_TEST_THREADS), 1 when unset."""
    return max(1, int(os.environ.get("VORN_TEST_THREADS") or 1))


def mode_under_test():
    """The Mode every engine is given (VORN_TEST_MODE), Classic when unset."""
    return os.environ.get("VORN_TEST_MODE") or "Classic"


def settings_under_test():
    """The settings put in after the protocol is chosen: (UCI commands, xboard commands)."""
    uci, xboard = [], []
    if threads_under_test() > 1:
        uci.append(b"setoption name Threads value %d\n" % threads_under_test())
        xboard.append(b"cores %d\n" % threads_under_test())
    if mode_under_test() != "Classic":
        uci.append(b"setoption name Mode value %s\n" % mode_under_test().encode())
        xboard.append(b"option Mode=%s\n" % mode_under_test().encode())
    return b"".join(uci), b"".join(xboard)


def needs_one_thread(reason):
    """True, after saying why the test is skipped, when the engines run several threads or
    another mode: for what only Classic's one-thread search fixes (node counts, lines, moves
    of a fixed-depth search)."""
    if threads_under_test() == 1 and mode_under_test() == "Classic":
        return False
    print("SKIP with %d threads, mode %s: %s" % (threads_under_test(), mode_under_test(), reason))
    return True


def needs_classic(reason):
    """True, after saying why the test is skipped, when the engines run another mode than
    Classic: for what only Classic fixes at any thread count (its time allocation)."""
    if mode_under_test() == "Classic":
        return False
    print("SKIP with mode %s: %s" % (mode_under_test(), reason))
    return True


class EngineTimeout(AssertionError):
    pass


class Engine:
    def __init__(self, path, timeout=DEFAULT_TIMEOUT, **popen):
        """popen: further arguments of subprocess.Popen; standard error is read at the end unless
        it is sent elsewhere (stderr=subprocess.DEVNULL for a long run of another engine)."""
        self.path = path
        self.timeout = timeout
        popen.setdefault("stderr", subprocess.PIPE)
        self.proc = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     bufsize=0, **popen)
        self._buf = b""
        self.transcript = []
        # With settings under test, the input written so far while the commands that set
        # them have still to be put in (see _with_threads), and the line expected next.
        self._opening = b"" if any(settings_under_test()) else None
        self._expecting = "first"

    # -- writing
    def send(self, *lines):
        """Writes the lines in ONE write (GUIs often send several commands at once)."""
        data = "".join(line + "\n" for line in lines).encode()
        self.send_raw(data)

    def send_raw(self, data):
        if isinstance(data, str):
            data = data.encode()
        if self._opening is not None:
            data = self._with_threads(data)
        self.transcript.append(">> " + repr(data))
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except BrokenPipeError:
            pass

    def _with_threads(self, data):
        """The data with the settings under test (threads, mode) in the same write, once the
        protocol is chosen: after a first line "uci", or after xboard's "protover" line that
        follows "xboard". The commands print nothing, so the test sees the session it wrote. An
        engine started any other way keeps one thread and Classic."""
        buf = self._opening + data
        start = len(self._opening)   # where data begins in buf; no newline lies before it
        pos = 0
        while True:
            end = buf.find(b"\n", pos)
            if end < 0:
                self._opening = buf[pos:]
                return data
            line = buf[pos:end].rstrip(b"\r")
            command = None
            if self._expecting == "first" and line in (b"uci", b"cuci"):
                command = settings_under_test()[0]
            elif self._expecting == "first" and line in (b"xboard", b"cxboard"):
                self._expecting = "protover"
                pos = end + 1
                continue
            elif self._expecting == "protover" and line.startswith(b"protover"):
                command = settings_under_test()[1]
            self._opening = None
            if command is None:
                return data
            at = end + 1 - start
            return data[:at] + command + data[at:]

    def close_input(self):
        try:
            self.proc.stdin.close()
        except BrokenPipeError:
            pass

    # -- reading
    def read_line(self, timeout=None):
        """The next output line without its newline; None at end of output."""
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        fd = self.proc.stdout.fileno()
        while b"\n" not in self._buf:
            left = deadline - time.monotonic()
            if left <= 0:
                raise EngineTimeout("timeout waiting for output; transcript:\n" + self.dump())
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                if self._buf:
                    line, self._buf = self._buf, b""
                    self.transcript.append("<< " + line.decode(errors="replace"))
                    return line.decode(errors="replace")
                return None
            self._buf += chunk
        line, self._buf = self._buf.split(b"\n", 1)
        text = line.decode(errors="replace")
        self.transcript.append("<< " + text)
        return text

    def read_until(self, pred, timeout=None):
        """Lines up to and including the first that matches pred (a callable, or a prefix)."""
        if isinstance(pred, str):
            prefix = pred
            pred = lambda l: l.startswith(prefix)
        deadline = time.monotonic() + (self.timeout if timeout is None else timeout)
        lines = []
        while True:
            line = self.read_line(timeout=max(0.0, deadline - time.monotonic()))
            if line is None:
                raise AssertionError("output ended before the expected line; transcript:\n" + self.dump())
            lines.append(line)
            if pred(line):
                return lines

    def expect(self, exact, timeout=None):
        line = self.read_line(timeout)
        if line != exact:
            raise AssertionError("expected %r, got %r; transcript:\n%s" % (exact, line, self.dump()))
        return line

    def read_all(self, timeout=None):
        """Every remaining line until the process closes its output."""
        lines = []
        while True:
            line = self.read_line(timeout)
            if line is None:
                return lines
            lines.append(line)

    def read_for(self, seconds):
        """Every line printed within the given time (reading on, as a GUI does)."""
        deadline = time.monotonic() + seconds
        lines = []
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return lines
            try:
                line = self.read_line(left)
            except EngineTimeout:
                return lines
            if line is None:
                raise AssertionError("output ended; transcript:\n" + self.dump())
            lines.append(line)

    def quiet_for(self, seconds):
        """True when nothing at all is printed for the given time."""
        fd = self.proc.stdout.fileno()
        if self._buf:
            return False
        ready, _, _ = select.select([fd], [], [], seconds)
        return not ready

    # -- ending
    def wait(self, timeout=None):
        try:
            return self.proc.wait(self.timeout if timeout is None else timeout)
        except subprocess.TimeoutExpired:
            raise EngineTimeout("process did not exit; transcript:\n" + self.dump())

    def quit(self, timeout=5.0):
        """Ends the process as a GUI does: "quit", then a kill if it has not ended in time."""
        self.send("quit")
        try:
            self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            pass
        self.kill()

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def stderr_text(self):
        if self.proc.stderr is None:
            return ""
        try:
            return self.proc.stderr.read().decode(errors="replace")
        except Exception:
            return ""

    def dump(self):
        return "\n".join(self.transcript[-60:])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.kill()
        errors = self.stderr_text()
        for f in (self.proc.stdin, self.proc.stdout, self.proc.stderr):
            try:
                if f is not None:
                    f.close()
            except Exception:
                pass
        # A sanitizer build reports invalid accesses, undefined behaviour and leaks on stderr.
        if exc[0] is None and any(word in errors for word in SANITIZER_REPORTS):
            raise AssertionError("sanitizer report:\n" + errors[-4000:] + "\ntranscript:\n" + self.dump())
        return False


def run_session(path, text, timeout=DEFAULT_TIMEOUT):
    """Writes text to a fresh process, closes its input, returns (lines, exit status)."""
    with Engine(path, timeout) as e:
        e.send_raw(text)
        e.close_input()
        lines = e.read_all()
        return lines, e.wait()


def main(tests):
    """Runs test functions (each taking the binary's path); exits 1 on any failure."""
    path = os.path.abspath(sys.argv[1])
    failed = 0
    for test in tests:
        try:
            test(path)
            print("PASS", test.__name__)
        except Exception as exc:  # report every failing case, not only the first
            failed += 1
            print("FAIL", test.__name__, "\n", exc)
    sys.exit(1 if failed else 0)


# -- UCI helpers shared by the protocol tests

def start_uci(path, timeout=DEFAULT_TIMEOUT, **popen):
    """An Engine that has answered "uci" (the identification lines are consumed)."""
    e = Engine(path, timeout, **popen)
    e.send("uci")
    e.read_until("uciok")
    return e


def sync(e):
    """Waits until every command sent so far has been handled; fails on any other output."""
    e.send("isready")
    e.expect("readyok")


def print_position(e):
    """The lines of "printposition", from its opening empty line to its closing one."""
    e.send("printposition")
    lines = [e.read_line()]
    if lines[0] != "":
        raise AssertionError("printposition did not open with an empty line: %r\n%s" % (lines[0], e.dump()))
    while True:
        line = e.read_line()
        if line is None:
            raise AssertionError("output ended inside printposition\n" + e.dump())
        lines.append(line)
        if line.startswith("#       a  b"):
            lines.append(e.read_line())
            return lines


def fen_of(e):
    """The FEN shown by "printposition"."""
    first = print_position(e)[1]
    prefix = "#   FEN: "
    if not first.startswith(prefix):
        raise AssertionError("no FEN line: %r" % first)
    return first[len(prefix):]


def legal_moves(e):
    """The moves listed by "legalmoves", in their order."""
    e.send("legalmoves")
    e.expect("# ------------")
    moves = []
    while True:
        line = e.read_line()
        if line == "# ------------":
            return moves
        if line is None or not line.startswith("# "):
            raise AssertionError("bad legalmoves line %r\n%s" % (line, e.dump()))
        moves.append(line[2:])


def under_node():
    """True for the WebAssembly build run by node (VORN_UNDER_NODE). Its memory is capped by the
    module itself (2 GB), and node cannot start under a small address-space limit."""
    return bool(os.environ.get("VORN_UNDER_NODE"))


def hash_default_mb():
    """The Hash option's default: smaller in the WebAssembly build, which a browser tab runs."""
    return 32 if under_node() else 128


def table_mb_max():
    """The largest table size offered: the WebAssembly build's memory ends at 2 GB."""
    return 1024 if under_node() else 8192


def is_sanitized(path):
    """True for an AddressSanitizer or ThreadSanitizer build (address-space limits do not
    apply to it, and it runs several times slower)."""
    with open(path, "rb") as f:
        data = f.read()
    return b"__asan_init" in data or b"__tsan_init" in data


def memory_limit(path, megabytes):
    """Popen's arguments that start the engine under an address-space limit of that size: {}
    under node, whose WebAssembly module caps its own memory below such sizes (node cannot start
    under the limit), or None, where no limit can apply (the test is then skipped)."""
    if is_sanitized(path):
        print("SKIP: the sanitizer's shadow memory does not fit under an address-space limit")
        return None
    if os.environ.get("VORN_UNDER_WINE"):
        print("SKIP under wine: wine itself cannot start under an address-space limit")
        return None
    if under_node():
        return {}

    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (megabytes << 20, megabytes << 20))
    return {"preexec_fn": limit}


def is_thread_sanitized(path):
    """True for a ThreadSanitizer build, whose shadow memory is several times the program's:
    tables of gigabytes do not fit beside it."""
    with open(path, "rb") as f:
        return b"__tsan_init" in f.read()


# -- xboard helpers shared by the protocol tests

XBOARD_FEATURES = [
    "feature done=0",
    "feature ping=1",
    "feature setboard=1",
    "feature san=0",
    "feature usermove=1",
    "feature time=0",
    "feature draw=1",
    "feature sigint=0",
    "feature sigterm=0",
    "feature reuse=1",
    "feature analyze=1",
    'feature myname="Vorn 0.9.2 beta XR"',
    'feature variants="normal,fischerandom"',
    "feature colors=0",
    "feature ics=0",
    "feature pause=0",
    "feature nps=1",
    "feature debug=1",
    "feature memory=1",
    "feature smp=1",
    "feature playother=1",
    'feature option="Transposition_Table_MB -spin %d 1 %d"' % (hash_default_mb(), table_mb_max()),
    'feature option="Eval_Cache_MB -spin 3 1 %d"' % table_mb_max(),
    'feature option="Pawn_Info_Cache_MB -spin 1 1 %d"' % table_mb_max(),
    'feature option="Debug -check 0"',
    'feature option="UCI_LimitStrength -check 0"',
    'feature option="UCI_Elo -spin 1850 1000 2300"',
    'feature option="Mode -combo Classic /// Strong"',
    "feature done=1",
]


def start_xboard(path, first="xboard", timeout=DEFAULT_TIMEOUT, **popen):
    """An Engine that has answered "protover 2" (the feature lines are consumed)."""
    e = Engine(path, timeout, **popen)
    e.send(first, "protover 2")
    e.read_until("feature done=1")
    return e


def xsync(e, number=99):
    """Waits for the pong of a ping; returns every line printed before it."""
    e.send("ping %d" % number)
    lines = e.read_until("pong %d" % number)
    return lines[:-1]


def score_lines(lines):
    """The UCI info lines that carry a score: the lines of the iterations."""
    return [l for l in lines if l.startswith("info score ")]


def field(line, name):
    """The word after `name` in an info line."""
    words = line.split()
    return words[words.index(name) + 1]


def pv_of(line):
    """The moves of an info line's pv."""
    words = line.split()
    return words[words.index("pv") + 1:]


def is_thinking_line(line):
    """An xboard thinking line: depth, score, centiseconds, nodes, then the moves."""
    fields = line.split()
    return len(fields) >= 4 and all(f.lstrip("-").isdigit() for f in fields[:4])


def thinking_depths(lines):
    return [int(l.split()[0]) for l in lines if is_thinking_line(l)]


# -- the bench positions, for the tools that measure on them

BENCH_POSITIONS_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src",
                                    "frontend", "bench_positions.inc")


def bench_positions():
    """The FENs of `vorn bench`, in its order (bench_positions.inc: a quoted FEN a line)."""
    with open(BENCH_POSITIONS_FILE) as f:
        return [line.strip().rstrip(",").strip('"') for line in f if line.startswith('"')]


def is_chess960(fen):
    """A castling field that names rook files (Shredder-FEN): such a position wants
    UCI_Chess960, under which castling is written king takes rook."""
    return not set(fen.split()[2]) <= set("KQkq-")
