# vertiko.exe --output without any display: the picture of a small model, drawn in a bitmap's
# context, is the Linux build's picture of the same model but for the renderers' rounding.
scenario() {
  write_test_data
  [ -x "${VERTIKO_LINUX:-}" ] || fail "VERTIKO_LINUX does not name the Linux vertiko"
  unset DISPLAY
  cd "$E2E_DIR/run/data/model"
  local size
  for size in 160x120 96x96; do
    "$VERTIKO_LINUX" --output "$E2E_DIR/linux-$size.png" --size "$size" dog.3ds \
      >"$E2E_DIR/linux.log" 2>&1 || fail "the Linux picture failed: $(cat "$E2E_DIR/linux.log")"
    wine_run "$E2E_DIR/windows.log" "$E2E_DIR/windows.log" vertiko.exe \
      --output "$E2E_DIR/windows-$size.png" --size "$size" dog.3ds ||
      fail "vertiko.exe --output failed: $(cat "$E2E_DIR/windows.log")"
    [ "$(/usr/bin/identify -format %wx%h "$E2E_DIR/windows-$size.png")" = "$size" ] ||
      fail "the Windows picture is not $size"
    expect_number "colours of the $size picture" "$(colours_in "windows-$size")" ">" 20
    expect_same "linux-$size" "windows-$size" 30
  done
  # A size out of range is refused as on Linux, with no picture.
  if wine_run "$E2E_DIR/windows.log" "$E2E_DIR/windows.err" vertiko.exe \
    --output "$E2E_DIR/none.png" --size 0x5 dog.3ds; then
    fail "a picture of 0 x 5 pixels was accepted"
  fi
  [ ! -e "$E2E_DIR/none.png" ] || fail "a refused picture was written"
}
