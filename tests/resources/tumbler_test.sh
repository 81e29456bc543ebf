#!/usr/bin/env bash
# Thumbnails asked of the thumbnail service that Thunar and other file managers use (tumbler,
# over D-Bus, on a session bus of the test's own): with the thumbnailer entry in a private data
# folder, a .3ds file queued in each size gets its thumbnail, with alpha, named by the MD5 of
# its URI. Skips (status 77) only when the service cannot be started.
# Usage: tumbler_test.sh VERTIKO THUMBNAILER_ENTRY MODEL_FOLDER
set -euo pipefail
vertiko=$1 entry=$2 models=$3

if ! command -v dbus-run-session >/dev/null || ! command -v gdbus >/dev/null; then
  echo "SKIP: dbus-run-session or gdbus is missing (Debian packages dbus, libglib2.0-bin)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/share/thumbnailers" "$work/home" "$work/cache"
ln -s "$vertiko" "$work/bin/vertiko"
cp "$entry" "$work/share/thumbnailers/"
model=$(find "$models" -name '*.3ds' | sort | head -n 1)
cp "$model" "$work/model.3ds"

cat >"$work/queue.sh" <<'SCRIPT'
set -u
service=org.freedesktop.thumbnails.Thumbnailer1
path=/org/freedesktop/thumbnails/Thumbnailer1
uri="file://$WORK/model.3ds"
name=$(printf '%s' "$uri" | md5sum | cut -d' ' -f1).png
status=0
# One size after the other: a request for a file still queued takes the place of the earlier.
for flavour in normal:128 large:256; do
  size=${flavour%:*} side=${flavour#*:}
  if ! gdbus call --session --dest $service --object-path $path --method $service.Queue \
      "['$uri']" "['image/x-3ds']" "$size" default 0 >/dev/null 2>"$WORK/queue.err"; then
    echo "SKIP: the thumbnail service cannot be started: $(cat "$WORK/queue.err")"
    exit 77
  fi
  thumbnail="$XDG_CACHE_HOME/thumbnails/$size/$name"
  for _ in $(seq 300); do
    [ -s "$thumbnail" ] && break
    sleep 0.1
  done
  if [ ! -s "$thumbnail" ]; then
    echo "FAIL: no $size thumbnail $name"
    status=1
    continue
  fi
  got=$(identify -format '%w %h %A' "$thumbnail")
  if [ "$got" != "$side $side True" ] && [ "$got" != "$side $side Blend" ]; then
    echo "FAIL: the $size thumbnail is \"$got\", not $side x $side with alpha"
    status=1
  fi
done
exit $status
SCRIPT

set +e
env -i PATH="$work/bin:/usr/bin:/bin" HOME="$work/home" XDG_CACHE_HOME="$work/cache" \
  XDG_DATA_DIRS="$work/share:/usr/share" WORK="$work" \
  timeout 120 dbus-run-session -- bash "$work/queue.sh" 2>"$work/session.err"
status=$?
set -e
if [ $status -ne 0 ] && [ $status -ne 77 ]; then
  grep -v "lost on the message dbus" "$work/session.err" >&2 || true
fi
exit $status
