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
[ -z "$need" ] && exit 0
if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  echo "Installing:$need"
  DEBIAN_FRONTEND=noninteractive apt-get install -y $need || {
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $need; } || {
    echo "Could not install:$need" >&2; exit 1; }
else
  echo "Please install these Debian packages first:  sudo apt-get install$need" >&2
  exit 1
fi
