# What the zip of make windows holds and what its programs need: vertiko.exe, vertiko-info.exe,
# README.txt and LICENSE.txt with Windows' line ends; both programs import only Windows' own
# DLLs (static: no runtime, zlib, libpng or libjpeg DLL), carry the icon group 103 and the
# version information, the viewer is a program of the graphical subsystem, and
# vertiko.exe --version prints (to a redirected output) the same version as the Linux build.
scenario() {
  [ -f "${VERTIKO_ZIP:-}" ] || fail "no zip at ${VERTIKO_ZIP:-(unset)}"
  local listing
  listing=$(unzip -Z1 "$VERTIKO_ZIP" | sed 's|^[^/]*/||' | grep -v '^$' | sort | tr '\n' ' ')
  [ "$listing" = "LICENSE.txt README.txt vertiko-info.exe vertiko.exe " ] ||
    fail "the zip holds: $listing"
  mkdir -p "$E2E_DIR/unpacked"
  unzip -q -o "$VERTIKO_ZIP" -d "$E2E_DIR/unpacked"
  local folder text exe
  folder=$(find "$E2E_DIR/unpacked" -mindepth 1 -maxdepth 1 -type d)
  for text in README.txt LICENSE.txt; do
    [ "$(grep -c $'\r$' "$folder/$text")" -eq "$(wc -l <"$folder/$text")" ] ||
      fail "$text has lines without Windows' line end"
  done
  grep -q "make windows" "$folder/README.txt" || fail "README.txt does not say how to build"
  local allowed=" GDI32.dll GLU32.dll KERNEL32.dll OPENGL32.dll SHELL32.dll USER32.dll WINMM.dll msvcrt.dll " dll
  for exe in vertiko.exe vertiko-info.exe; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$folder/$exe" | sed -n 's/.*DLL Name: //p'); do
      case "$allowed" in *" $dll "*) ;; *) fail "$exe needs $dll, which is not Windows' own" ;; esac
    done
    x86_64-w64-mingw32-windres -i "$folder/$exe" -O rc -o "$E2E_DIR/$exe.rc" ||
      fail "the resources of $exe cannot be read"
    grep -q '^103 14 /\* RT_GROUP_ICON \*/' "$E2E_DIR/$exe.rc" || fail "$exe has no icon 103"
    grep -q "VALUE \"FileVersion\", \"$VERTIKO_VERSION\"" "$E2E_DIR/$exe.rc" ||
      fail "$exe has no version information $VERTIKO_VERSION"
    note "$exe: Windows' own DLLs, icon 103, version $VERTIKO_VERSION"
  done
  # The viewer opens no console window of its own; the inspector is a console program.
  local subsystem
  subsystem=$(x86_64-w64-mingw32-objdump -p "$folder/vertiko.exe" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
  [ "$subsystem" = "Windows GUI" ] || fail "vertiko.exe is of the subsystem $subsystem"
  subsystem=$(x86_64-w64-mingw32-objdump -p "$folder/vertiko-info.exe" | sed -n 's/^Subsystem.*(\(.*\))$/\1/p')
  [ "$subsystem" = "Windows CUI" ] || fail "vertiko-info.exe is of the subsystem $subsystem"
  wine_run "$E2E_DIR/version.out" "$E2E_DIR/version.err" vertiko.exe --version ||
    fail "vertiko.exe --version failed: $(cat "$E2E_DIR/version.err")"
  "$VERTIKO_LINUX" --version >"$E2E_DIR/linux-version.out"
  cmp -s "$E2E_DIR/version.out" "$E2E_DIR/linux-version.out" ||
    fail "vertiko.exe --version: $(cat "$E2E_DIR/version.out")"
}
