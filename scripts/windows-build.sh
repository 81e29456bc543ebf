#!/usr/bin/env bash
# The Windows build: scripts/windows-build.sh LINUX_BUILD OUT
# Installs what it needs (scripts/windows-deps.sh), cross-compiles vertiko.exe and
# vertiko-info.exe into OUT/build with the Linux build's generated sources, and writes
# OUT/vertiko-VERSION-windows-x86_64.zip: both programs, README.txt and LICENSE.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
host=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
"$here/windows-deps.sh" "$out"

cmake -S "$root" -B "$out/build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$out/deps" \
      -DVERTIKO_HOST_BUILD="$host" >/dev/null
cmake --build "$out/build" -j"${JOBS:-5}"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/build/CMakeCache.txt")
name=vertiko-$version-windows-x86_64
staging=$out/$name
rm -rf "$staging" "$out/$name.zip"
mkdir -p "$staging"
cp "$out/build/vertiko.exe" "$out/build/vertiko-info.exe" "$staging/"
# Text files with Windows' line ends, so that any editor there shows them as lines.
sed 's/$/\r/' "$root/README.md" >"$staging/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$staging/LICENSE.txt"
(cd "$out" && zip -q -r "$name.zip" "$name")
rm -rf "$staging"
echo "Wrote $out/$name.zip"
