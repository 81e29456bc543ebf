#!/usr/bin/env bash
# Installs the package of `make deb` on a clean Debian 12 in a chroot under the build folder, the
# way a user installs it, and tries it there: `vertiko --version`, `vertiko --output` of a sample
# without any display, the desktop database and icon cache through the triggers of the packages
# that own them, `man`, and `apt-get remove`. Needs root and debootstrap; the chroot uses the
# first Debian mirror of this machine's apt sources. Not part of `make test`.
#
#   scripts/deb-clean-install.sh [BUILD_DIR]      (default build; make deb first)
#   NO_RECOMMENDS=1 ...                           installs the package's Depends only
set -euo pipefail
build=${1:-build}
deb=$(ls "$build"/vertiko_*_amd64.deb)
sample="$build/run/data/model/chair.3ds"
root="$build/debian12/root"
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot)"; exit 1; }
[ -f "$sample" ] || { echo "no sample at $sample: run make build first"; exit 1; }

mirror=$( (grep -rhoE '^(URIs:|deb) +https?://[^ ]+/debian/?( |$)' /etc/apt/sources.list \
           /etc/apt/sources.list.d/ 2>/dev/null || true) | head -n 1 | awk '{print $2}')
mirror=${mirror:-http://deb.debian.org/debian}
# A run killed before its end may have left /proc mounted there: never delete through it.
if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
rm -rf "$root"
mkdir -p "$root"
echo "== debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" > "$build/debian12/debootstrap.log"

mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT
cp "$deb" "$root/tmp/"
cp "$sample" "$root/tmp/sample.3ds"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
            DEBIAN_FRONTEND=noninteractive "$@"; }
options=()
[ -n "${NO_RECOMMENDS:-}" ] && options=(--no-install-recommends)

echo "== apt-get install ./$(basename "$deb") ${options[*]}"
in_root apt-get update -q > /dev/null
in_root apt-get install -y -q "${options[@]}" "./tmp/$(basename "$deb")" | tail -n 3
echo "== vertiko --version"
in_root vertiko --version
echo "== vertiko --output without a display"
in_root sh -c 'cd /tmp && vertiko --output chair.png --size 320x240 sample.3ds'
cp "$root/tmp/chair.png" "$build/debian12/chair.png"
echo "written: $build/debian12/chair.png"
echo "== vertiko-info"
in_root sh -c 'cd /tmp && vertiko-info sample.3ds | head -n 2'
echo "== apt-get remove vertiko"
in_root apt-get remove -y -q vertiko | tail -n 1
if in_root sh -c 'command -v vertiko || ls /usr/share/applications/*vertiko* 2>/dev/null'; then
  echo "files left behind"; exit 1
fi

echo "== with the desktop tools installed first: their triggers take the package in and out"
in_root apt-get install -y -q --no-install-recommends desktop-file-utils gtk-update-icon-cache \
  hicolor-icon-theme man-db xdg-utils > /dev/null
in_root apt-get install -y -q "${options[@]}" "./tmp/$(basename "$deb")" | grep -i 'triggers'
in_root grep -h 'x-3ds' /usr/share/applications/mimeinfo.cache
in_root sh -c 'XDG_DATA_DIRS=/usr/share xdg-mime query default image/x-3ds'
in_root grep -q vertiko /usr/share/icons/hicolor/icon-theme.cache || { echo "no icon cache"; exit 1; }
echo "the icon cache holds vertiko"
in_root sh -c 'MANWIDTH=80 man vertiko-info 2>&1 | head -n 4'
in_root apt-get remove -y -q vertiko | grep -i 'triggers'
for cache in /usr/share/applications/mimeinfo.cache /usr/share/icons/hicolor/icon-theme.cache; do
  # A theme left without icons loses its cache file altogether.
  if in_root grep -qs vertiko $cache; then echo "$cache still names vertiko"; exit 1; fi
done
echo "removed: neither the desktop database nor the icon cache names vertiko"
