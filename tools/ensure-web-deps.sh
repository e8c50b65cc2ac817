#!/bin/sh
# Installs what the web page's build and browser tests need: node and npm (only where missing:
# a node that brings its own npm is kept), Debian's chromium, and the pinned npm packages of
# web/ (npm ci, which downloads no browser).
cd "$(dirname "$0")/.."
need=""
command -v node >/dev/null 2>&1 || need="$need nodejs"
command -v npm >/dev/null 2>&1 || need="$need npm"
command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 || [ -n "$CHROMIUM" ] ||
  need="$need chromium"
command -v emcc >/dev/null 2>&1 || need="$need emscripten"
if [ -n "$need" ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
    echo "Installing:$need"
    DEBIAN_FRONTEND=noninteractive apt-get install -y $need || {
      apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $need; } || {
      echo "Could not install:$need" >&2; exit 1; }
  else
    echo "Please install these Debian packages first:  sudo apt-get install$need" >&2
    exit 1
  fi
fi
# npm ci starts from an empty node_modules: only when the lock file is newer than the install.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund) || exit 1
fi
