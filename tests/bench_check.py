"""Checks that "PROGRAM bench" ends with "<signature> nodes <nps> nps", the signature being the
one recorded in tests/data/bench.signature (a change that moves it updates that file)."""
import subprocess
import sys


def main():
    program, signature_file = sys.argv[1], sys.argv[2]
    expected = open(signature_file).read().split()[0]
    run = subprocess.run([program, "bench"], stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
    words = last.split()
    ok = run.returncode == 0 and len(words) == 4 and words[1] == "nodes" and words[3] == "nps" and words[0] == expected
    print("%s bench: %r (expected %s nodes), exit %d" % (program, last, expected, run.returncode))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
