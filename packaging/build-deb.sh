#!/bin/sh
# Builds the Debian package of the engine: a Release build of vorn alone, installed under
# /usr as `make install` lays it out, with the files Debian policy asks of a package.
# Usage: packaging/build-deb.sh [BUILD_DIR]   (default build-deb; `make deb` passes one)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-build-deb}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# The build configures the test tree too, which wants GoogleTest's sources and Python.
need=""
for tool in cmake g++ python3 dpkg-deb dpkg-shlibdeps dpkg-parsechangelog gzip strip; do
  command -v "$tool" >/dev/null 2>&1 || need="$need $tool"
done
[ -d /usr/src/googletest ] || need="$need googletest"
if [ -n "$need" ]; then
  echo "build-deb: missing$need (sudo apt-get install cmake g++ python3 googletest dpkg-dev binutils)" >&2
  exit 1
fi

# The package's version is the changelog's; its upstream part must be the engine's own
# ("Vorn 0.9.2 beta XR" gives 0.9.2~beta, which sorts before the final 0.9.2).
changelog=$here/changelog
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
maintainer=$(dpkg-parsechangelog -l "$changelog" -S Maintainer)
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
export SOURCE_DATE_EPOCH
engine=$(sed -n 's/.*ENGINE_NAME\[\] = "\(.*\)";.*/\1/p' "$src/src/frontend/version.h")
upstream=$(echo "$engine" | awk '{ v = $2; if ($3 ~ /^(alpha|beta|rc)/) v = v "~" $3; print v }')
if [ "${version%-*}" != "$upstream" ]; then
  echo "build-deb: packaging/changelog is at $version, the engine ($engine) at $upstream:" >&2
  echo "           add a changelog entry for $upstream-1" >&2
  exit 1
fi

# The 64-bit engine only: an i386 program has no place in an amd64 package.
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_32=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target installed_programs

# Staged where dpkg-shlibdeps looks for a package's files.
stage=$build/debian/vorn
rm -rf "$stage"
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
# As dh_strip and dh_compress would.
strip --remove-section=.comment --remove-section=.note "$stage/usr/games/vorn"
gzip -9n "$stage/usr/share/man/man6/vorn.6"
doc=$stage/usr/share/doc/vorn
mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
gzip -9n -c "$changelog" >"$doc/changelog.Debian.gz"
mkdir -p "$stage/usr/share/lintian/overrides"
cp "$here/lintian-overrides" "$stage/usr/share/lintian/overrides/vorn"
chmod -R u=rwX,go=rX "$stage"

# The shared libraries the program links, from the libraries' own dependency records
# (dpkg-shlibdeps knows the package's tree by its DEBIAN folder).
mkdir -p "$stage/DEBIAN"
printf 'Source: vorn\n\nPackage: vorn\nArchitecture: any\n' >"$build/debian/control"
depends=$(cd "$build" && dpkg-shlibdeps -O debian/vorn/usr/games/vorn | sed -n 's/^shlibs:Depends=//p')
arch=$(dpkg --print-architecture)
size=$(du -sk --apparent-size "$stage/usr" | cut -f1)

sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@MAINTAINER@|$maintainer|" \
    -e "s|@SIZE@|$size|" -e "s|@DEPENDS@|$depends|" "$here/control" >"$stage/DEBIAN/control"
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$stage/DEBIAN/md5sums"
chmod 0755 "$stage/DEBIAN"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

deb=$build/vorn_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
dpkg-deb --contents "$deb"

if command -v lintian >/dev/null 2>&1; then
  echo "lintian:"
  lintian --display-info "$deb"
  echo "lintian: no errors"
else
  echo "lintian is not installed (apt-get install lintian): the package is unchecked" >&2
fi
