#!/bin/sh
# Installs what `make test` needs and a fresh Debian machine may lack, or says what to install.
need=""
command -v cmake >/dev/null 2>&1 || need="$need cmake"
command -v g++ >/dev/null 2>&1 || need="$need g++"
command -v python3 >/dev/null 2>&1 || need="$need python3"
[ -d /usr/src/googletest ] || need="$need googletest"
# 32-bit x86 programs need the multilib compiler and C library.
if ! printf 'int main(){return 0;}\n' | g++ -m32 -x c++ - -o /dev/null >/dev/null 2>&1; then
  need="$need g++-multilib"
fi
# The Windows build (cmake/mingw-w64.cmake): the MinGW-w64 C++ cross compiler that the toolchain
# file takes, the posix-threads one first. It must link a static program with std::thread,
# which the win32-threads one of GCC 12 lacks (into a file: its linker cannot write to /dev/null).
mingw_probe=$(mktemp -d)
printf '#include <mutex>\n#include <thread>\nstd::mutex m;\nint main(){std::thread t([]{std::lock_guard<std::mutex> l(m);});t.join();return 0;}\n' >"$mingw_probe/p.cpp"
mingw_ok=""
for cxx in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++; do
  command -v "$cxx" >/dev/null 2>&1 || continue
  "$cxx" -static "$mingw_probe/p.cpp" -o "$mingw_probe/p.exe" >/dev/null 2>&1 && mingw_ok=1
  break
done
rm -rf "$mingw_probe"
[ -n "$mingw_ok" ] || need="$need g++-mingw-w64-x86-64-posix"
# Its tests run vorn.exe under wine: the scripts and the loader for 64-bit programs, with
# Debian's preloader, which keeps the addresses a Windows program needs clear of the host's
# mappings (without it a start fails now and then).
{ command -v wine && command -v wineserver && command -v wineboot; } >/dev/null 2>&1 || need="$need wine"
# Debian's layout; a wine64 of another kind on the PATH is taken as it is.
if [ -x /usr/lib/wine/wine64 ] || ! command -v wine64 >/dev/null 2>&1; then
  [ -x /usr/lib/wine/wine64 ] || need="$need wine64"
  [ -x /usr/lib/wine/wine64-preloader ] || need="$need wine64-preloader"
fi
# Optional: clang and its libFuzzer runtime for the fuzz targets (`make fuzz`); without them
# the fuzz runs are skipped, so a failed install is only reported.
fuzz_probe=$(mktemp -d)
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$fuzz_probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$fuzz_probe/p.cpp" -o "$fuzz_probe/p" >/dev/null 2>&1 &&
   [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing (optional, for the fuzz targets): clang libclang-rt-dev"
  DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-dev >/dev/null 2>&1 || {
    apt-get update >/dev/null 2>&1 &&
    DEBIAN_FRONTEND=noninteractive apt-get install -y clang libclang-rt-dev >/dev/null 2>&1; } ||
    echo "Could not install clang libclang-rt-dev: the fuzz targets will be skipped" >&2
fi
rm -rf "$fuzz_probe"
# The WebAssembly build, which `make test` tests under node and in the web page: Debian's
# emscripten (it brings Debian's node).
command -v emcc >/dev/null 2>&1 || need="$need emscripten"
command -v node >/dev/null 2>&1 || need="$need nodejs"
[ -z "$need" ] && exit 0
. "$(dirname "$0")/install-packages.sh"
# shellcheck disable=SC2086  # one word per package
install_packages $need || exit 1
