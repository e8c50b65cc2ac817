"""Checks that "PROGRAM bench [WORD...]" ends with "<signature> nodes <nps> nps", the signature
being the one recorded in SIGNATURE_FILE (a change that moves it updates that file).

    python3 tests/bench_check.py PROGRAM SIGNATURE_FILE [WORD...]
"""
import subprocess
import sys


def main():
    program, signature_file, words = sys.argv[1], sys.argv[2], sys.argv[3:]
    expected = open(signature_file).read().split()[0]
    command = [program, "bench"] + words
    run = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
    last = run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""
    fields = last.split()
    ok = (run.returncode == 0 and len(fields) == 4 and fields[1] == "nodes" and fields[3] == "nps"
          and fields[0] == expected)
    print("%s: %r (expected %s nodes), exit %d" % (" ".join(command), last, expected, run.returncode))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
