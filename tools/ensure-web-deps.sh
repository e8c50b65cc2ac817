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
  . ./tools/install-packages.sh
  # shellcheck disable=SC2086  # one word per package
  install_packages $need || exit 1
fi
# npm ci starts from an empty node_modules: only when the lock file is newer than the install.
if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund) || exit 1
fi
