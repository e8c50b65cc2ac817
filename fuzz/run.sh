#!/bin/sh
# Builds the libFuzzer targets in a build directory of their own and runs them side by side,
# each on its seed corpus for SECONDS. The grown corpus, crash inputs and logs stay in
# BUILD/out/TARGET/. Without clang and its libFuzzer runtime it says so and succeeds.
#   fuzz/run.sh BUILD SECONDS [TARGET...]
cd "$(dirname "$0")/.." || exit 1
build=${1:-build-fuzz}
seconds=${2:-600}
[ $# -ge 2 ] && shift 2 || shift $#
targets="$*"
cxx=${FUZZ_CXX:-clang++}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! command -v "$cxx" >/dev/null 2>&1 ||
   ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
  echo "fuzz: skipped, no $cxx with the libFuzzer runtime (apt-get install clang libclang-rt-dev)"
  exit 0
fi

cmake -S . -B "$build" -DVORN_FUZZ=ON -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" -DCMAKE_BUILD_TYPE=Debug >/dev/null || exit 1
if ! cmake --build "$build" -j "${JOBS:-$(nproc 2>/dev/null || echo 2)}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log"
  echo "fuzz: build failed (log $build/build.log)"
  exit 1
fi
[ -n "$targets" ] || targets=$(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')

for t in $targets; do
  out="$build/out/$t"
  mkdir -p "$out/corpus" "$out/artifacts"
  dict=""
  [ -f "fuzz/$t.dict" ] && dict="-dict=fuzz/$t.dict"
  # A whole input always fits one pipe write in the protocol targets.
  ( "./$build/fuzz/$t" -max_total_time="$seconds" -max_len=4096 -timeout=30 $dict \
      -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$out/corpus" "fuzz/corpus/$t" >"$out/log" 2>&1
    echo $? >"$out/status" ) &
done
echo "fuzz: running$(printf ' %s' $targets) for ${seconds}s each"
wait

failed=0
for t in $targets; do
  out="$build/out/$t"
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/log")
  if [ "$(cat "$out/status")" = 0 ]; then
    echo "fuzz: $t ok, ${rate:-?} exec/s"
  else
    failed=1
    tail -n 60 "$out/log"
    echo "fuzz: $t FAILED (log $out/log, input in $out/artifacts/)"
  fi
done
exit $failed
