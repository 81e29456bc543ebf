#!/usr/bin/env bash
# Thumbnails asked of GNOME's thumbnail factory, which runs the thumbnailer entry's command in a
# sandbox that shows it /usr and the one file: with the entry in a private data folder and the
# program under /usr/local/bin in a mount namespace of the test's own, a .3ds file gets its
# normal and large thumbnail, with alpha, named by the MD5 of its URI. Skips (status 77) when
# the test cannot make the namespace (it needs root) or the sandbox cannot run. (A sanitizer
# build checks no leaks in there: the sandbox's filter forbids the tracing the check needs.)
# Usage: gnome_thumbnail_test.sh VERTIKO THUMBNAILER_ENTRY MODEL_FOLDER
set -euo pipefail
vertiko=$1 entry=$2 models=$3
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null || ! command -v bwrap >/dev/null; then
  echo "SKIP: needs root, unshare and bwrap (Debian package bubblewrap)"
  exit 77
fi
if ! /usr/bin/python3 -c 'import gi; gi.require_version("GnomeDesktop", "3.0")' 2>/dev/null; then
  echo "SKIP: GNOME's thumbnail factory is missing (Debian packages python3-gi, gir1.2-gnomedesktop-3.0)"
  exit 77
fi
if ! bwrap --ro-bind /usr /usr --symlink usr/lib /lib --symlink usr/lib64 /lib64 \
    --symlink usr/bin /bin true 2>/dev/null; then
  echo "SKIP: the sandbox cannot run here"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/share/thumbnailers" "$work/home" "$work/cache"
cp "$entry" "$work/share/thumbnailers/"
model=$(find "$models" -name '*.3ds' | sort | head -n 1)
cp "$model" "$work/model.3ds"

set +e
unshare --mount bash -c '
  mount --make-rprivate / && mount -t tmpfs none /usr/local/bin && cp "$1" /usr/local/bin/vertiko &&
  env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$2/home" XDG_CACHE_HOME="$2/cache" \
    XDG_DATA_DIRS="$2/share:/usr/share" ASAN_OPTIONS=detect_leaks=0 \
    timeout 120 /usr/bin/python3 "$3" "$2/model.3ds"
' namespace "$vertiko" "$work" "$here/gnome_thumbnail.py" >"$work/sizes.txt" 2>"$work/factory.err"
status=$?
set -e
if [ $status -ne 0 ]; then
  echo "FAIL: the factory made no thumbnail (status $status)"
  cat "$work/sizes.txt" "$work/factory.err" >&2
  exit 1
fi

name=$(printf '%s' "file://$work/model.3ds" | md5sum | cut -d' ' -f1).png
status=0
for flavour in normal:128 large:256; do
  size=${flavour%:*} side=${flavour#*:}
  if ! grep -qx "$side $side $side True" "$work/sizes.txt"; then
    echo "FAIL: the $size thumbnail is not $side x $side with alpha: $(cat "$work/sizes.txt")"
    status=1
  fi
  thumbnail="$work/cache/thumbnails/$size/$name"
  if [ ! -s "$thumbnail" ]; then
    echo "FAIL: no $size thumbnail $name"
    status=1
  fi
done
exit $status
