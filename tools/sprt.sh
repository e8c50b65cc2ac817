#!/bin/sh
# An SPRT between two commits of this repository, played by fastchess on this machine.
#
#   tools/sprt.sh [options] DEV BASE
#
# DEV and BASE are any git revisions. Each is exported (git archive) into a scratch
# directory, built there with `make EXE=<path>` (a commit older than `make EXE=` is built
# with a plain `make`), and its bench printed. Then fastchess plays DEV against BASE from the
# openings of tools/openings.epd, each opening with both colours, under the SPRT
# elo0=0 elo1=5 alpha=0.05 beta=0.05 (unless given): a positive LLR favours DEV. Options:
#   --games N        stop after N games (default: only the SPRT ends the match)
#   --tc TC          time control, fastchess's form (default 8+0.08: 8 s and 0.08 s a move)
#   --concurrency N  games at the same time (default 4)
#   --hash MB        the option Hash of both engines (default 16; Threads is 1)
#   --jobs N         build jobs (default 4)
#   --pgn FILE       keep the games in FILE
#   --dev-option NAME=VALUE, --base-option NAME=VALUE
#                    a UCI option of one side (repeatable), e.g. --dev-option Mode=Strong
#                    plays Strong against Classic with DEV and BASE the same commit
#   --elo0 E, --elo1 E  the SPRT's bounds (default 0 and 5)
#   --no-sprt        play all the --games, without the SPRT (a measurement, not a test)
#                    or a stopped test's continuation: tools/sprt_llr.py adds its pairs'
#                    counts to the earlier ones' and gives the LLR of the whole
# fastchess is $FASTCHESS, or the one on the PATH. The scratch directory is removed at the end.
set -eu

usage() {
  sed -n '2,/^set -eu/s/^# \{0,1\}//p' "$0"
}

games="" tc="8+0.08" concurrency=4 hash=16 jobs=4 pgn="" dev_options="" base_options="" elo0=0 elo1=5 sprt=1
while [ $# -gt 0 ]; do
  case "$1" in
    --games) games=$2; shift 2 ;;
    --tc) tc=$2; shift 2 ;;
    --concurrency) concurrency=$2; shift 2 ;;
    --hash) hash=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --pgn) pgn=$2; shift 2 ;;
    --dev-option) dev_options="$dev_options option.$2"; shift 2 ;;
    --base-option) base_options="$base_options option.$2"; shift 2 ;;
    --elo0) elo0=$2; shift 2 ;;
    --elo1) elo1=$2; shift 2 ;;
    --no-sprt) sprt=0; shift ;;
    -h|--help) usage; exit 0 ;;
    -*) echo "sprt.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
    *) break ;;
  esac
done
[ $# -eq 2 ] || { usage >&2; exit 2; }

repo=$(git rev-parse --show-toplevel)
openings="$repo/tools/openings.epd"
fastchess=${FASTCHESS:-$(command -v fastchess || true)}
if [ -z "$fastchess" ] || [ ! -x "$fastchess" ]; then
  echo "sprt.sh: no fastchess: put it on the PATH or name it in FASTCHESS" >&2
  exit 1
fi
dev=$(git -C "$repo" rev-parse --verify --quiet "$1^{commit}") || { echo "sprt.sh: no commit $1" >&2; exit 1; }
base=$(git -C "$repo" rev-parse --verify --quiet "$2^{commit}") || { echo "sprt.sh: no commit $2" >&2; exit 1; }
case "$pgn" in "" | /*) ;; *) pgn="$PWD/$pgn" ;; esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorn-sprt.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM

# build ROLE COMMIT: the engine at $scratch/ROLE, its bench signature printed.
build() {
  src="$scratch/src-$1"
  mkdir -p "$src"
  git -C "$repo" archive "$2" | tar -x -C "$src"
  echo "$1: $(git -C "$repo" log -1 --format='%h %s' "$2")"
  if ! make -C "$src" EXE="$scratch/$1" JOBS="$jobs" -j"$jobs" >"$scratch/build-$1.log" 2>&1; then
    tail -n 20 "$scratch/build-$1.log" >&2
    echo "sprt.sh: the build of $1 failed" >&2
    exit 1
  fi
  [ -x "$scratch/$1" ] || cp "$src/build/vorn" "$scratch/$1"
  signature=$("$scratch/$1" bench </dev/null | tail -n 1)
  case "$signature" in
    *" nodes "*" nps") echo "$1: bench $signature" ;;
    *) echo "sprt.sh: the bench of $1 ends with '$signature'" >&2; exit 1 ;;
  esac
}
build dev "$dev"
build base "$base"

# Each round is one opening played with both colours. The options are words without
# spaces (NAME=VALUE), split here on purpose.
if [ -n "$games" ]; then rounds=$(( (games + 1) / 2 )); else rounds=100000; fi
# shellcheck disable=SC2086
set -- -engine cmd="$scratch/dev" name="dev-$(echo "$dev" | cut -c1-7)" $dev_options \
       -engine cmd="$scratch/base" name="base-$(echo "$base" | cut -c1-7)" $base_options \
       -each proto=uci tc="$tc" option.Hash="$hash" option.Threads=1 \
       -openings file="$openings" format=epd order=random \
       -rounds "$rounds" -repeat -concurrency "$concurrency"
[ "$sprt" = 0 ] || set -- "$@" -sprt elo0="$elo0" elo1="$elo1" alpha=0.05 beta=0.05
[ -z "$pgn" ] || set -- "$@" -pgnout file="$pgn"
cd "$scratch"
"$fastchess" "$@"
