#!/usr/bin/env bash
# What the Windows build needs, installed once: the Debian packages of
# scripts/packages-windows.txt (the mingw-w64 cross compiler, Wine to run the tests, zlib for
# mingw, ...), and libjpeg-turbo and libpng cross-built from Debian's own source
# packages into OUT/deps (a static prefix), so that both builds decode the same pixels; and
# GoogleTest, from its source package too, for the Windows build's unit tests.
# Usage: scripts/windows-deps.sh OUT   (skips every step already done)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$(mkdir -p "${1:-$root/build-windows}" && cd "${1:-$root/build-windows}" && pwd)
prefix=$out/deps
src=$out/src
host=x86_64-w64-mingw32

run=()
[ "$(id -u)" -eq 0 ] || run=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_get() { "${run[@]}" apt-get -o DPkg::Lock::Timeout=300 "$@"; }

missing=()
while read -r pkg; do
  case "$pkg" in '' | \#*) continue ;; esac
  status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < "$here/packages-windows.txt"

# Source packages: deb-src entries with the mirrors and suites of the configured deb entries,
# added once; the lists are updated whenever a source package is to be fetched.
sources_file=/etc/apt/sources.list.d/vertiko-deb-src.sources
need_sources=no
for library in libjpeg.a libpng16.a libgtest.a; do
  [ -f "$prefix/lib/$library" ] || need_sources=yes
done
if [ "$need_sources" = yes ] && [ ! -f "$sources_file" ]; then
  echo "Adding deb-src entries ($sources_file)"
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    [ "$f" = "$sources_file" ] && continue
    # deb822 stanzas: keep those of Types: deb, written again as deb-src.
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[ \t]*deb([ \t]|\n|$)/ && /debian/ {
           sub(/Types:[ \t]*deb/, "Types: deb-src"); print }' "$f" >> "$tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb[[:space:]]+[^[]' /etc/apt/sources.list | grep debian |
      awk '{ printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $2, $3;
             for (i = 4; i <= NF; i++) printf " %s", $i; printf "\n\n" }' >> "$tmp" || true
  fi
  "${run[@]}" install -m 644 "$tmp" "$sources_file"
  rm -f "$tmp"
fi

if [ ${#missing[@]} -gt 0 ] || [ "$need_sources" = yes ]; then
  apt_get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing Debian packages: ${missing[*]}"
  apt_get install -y -q --no-install-recommends "${missing[@]}"
fi

toolchain=$root/cmake/mingw-w64.cmake
mkdir -p "$src" "$prefix"

# Fetches Debian's source package NAME into src/NAME (unpacked, patches applied).
fetch_source() {
  local name=$1
  [ -d "$src/$name" ] && return 0
  local tmp=$src/.fetch-$name
  rm -rf "$tmp" && mkdir -p "$tmp"
  (cd "$tmp" && apt-get source -q "$name" >/dev/null 2>&1 || apt-get source -q "$name")
  local dir
  dir=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  mv "$dir" "$src/$name"
  rm -rf "$tmp"
}

cross_build() {
  local name=$1; shift
  local b=$src/$name-build
  rm -rf "$b"
  cmake -S "$src/$name" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null
  cmake --build "$b" -j"${JOBS:-5}" >/dev/null
  cmake --install "$b" >/dev/null
}

if [ ! -f "$prefix/lib/libjpeg.a" ]; then
  echo "Cross-building libjpeg-turbo from Debian's source package"
  fetch_source libjpeg-turbo
  cross_build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
              -DWITH_SIMD=OFF
fi
if [ ! -f "$prefix/lib/libpng16.a" ]; then
  echo "Cross-building libpng from Debian's source package"
  fetch_source libpng1.6
  cross_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
              -DZLIB_ROOT=/usr/$host
fi
if [ ! -f "$prefix/lib/libgtest.a" ]; then
  echo "Cross-building GoogleTest from Debian's source package"
  fetch_source googletest
  cross_build googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
fi

# The glTF library and the JSON library are headers of Debian's own packages (the Linux build's
# too): copied as they are, for the cross compiler, which must not see the rest of /usr/include.
gltf_include=$prefix/gltf-include
if [ ! -f "$gltf_include/tiny_gltf.h" ] || [ ! -f "$gltf_include/nlohmann/json.hpp" ]; then
  echo "Copying the glTF and JSON headers"
  rm -rf "$gltf_include" && mkdir -p "$gltf_include"
  cp /usr/include/tiny_gltf.h "$gltf_include/"
  cp -r /usr/include/nlohmann "$gltf_include/"
fi
