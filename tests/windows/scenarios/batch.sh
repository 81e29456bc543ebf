# Many pictures under Wine, each drawn by a worker process that vertiko.exe starts with
# CreateProcess: a folder's pictures and its contact sheet are the Linux build's, a file that is
# no model and a destination that is a folder fail as on Linux, and the run's status is 1; a
# worker that takes too long is ended and reported.
scenario() {
  write_test_data
  [ -x "${VERTIKO_LINUX:-}" ] || fail "VERTIKO_LINUX does not name the Linux vertiko"
  unset DISPLAY
  cd "$E2E_DIR/run/data/model"
  printf 'not a model\n' >bad.3ds
  local system status
  for system in linux windows; do
    mkdir -p "$E2E_DIR/$system/dog.png"
    if [ "$system" = linux ]; then
      "$VERTIKO_LINUX" --output "$E2E_DIR/$system/" --size 80x60 -j 3 . \
        >"$E2E_DIR/$system.log" 2>&1 && status=0 || status=$?
      "$VERTIKO_LINUX" --sheet "$E2E_DIR/$system-sheet.png" --size 48 . \
        >"$E2E_DIR/$system-sheet.log" 2>&1 || true
    else
      wine_run "$E2E_DIR/$system.log" "$E2E_DIR/$system.log" vertiko.exe \
        --output "$E2E_DIR/$system/" --size 80x60 -j 3 . && status=0 || status=$?
      wine_run "$E2E_DIR/$system-sheet.log" "$E2E_DIR/$system-sheet.log" vertiko.exe \
        --sheet "$E2E_DIR/$system-sheet.png" --size 48 . || true
    fi
    [ "$status" -eq 1 ] || fail "the $system batch ended with status $status, expected 1"
    grep -q 'vertiko: "./bad.3ds": not a .3ds file' "$E2E_DIR/$system.log" ||
      fail "the $system batch did not refuse bad.3ds: $(cat "$E2E_DIR/$system.log")"
    grep -q 'dog.png": not a regular file' "$E2E_DIR/$system.log" ||
      fail "the $system batch wrote over a folder: $(cat "$E2E_DIR/$system.log")"
    grep -q 'pictures written: 9, failed: 2' "$E2E_DIR/$system.log" ||
      fail "the $system batch's count: $(cat "$E2E_DIR/$system.log")"
  done
  local picture count=0
  for picture in "$E2E_DIR"/linux/*.png; do
    [ -f "$picture" ] || continue
    local name
    name=$(basename "$picture" .png)
    cp "$picture" "$E2E_DIR/l-$name.png"
    cp "$E2E_DIR/windows/$name.png" "$E2E_DIR/w-$name.png" || fail "no Windows picture of $name"
    expect_same "l-$name" "w-$name" 20
    count=$((count + 1))
  done
  [ "$count" -eq 9 ] || fail "$count pictures compared, expected 9"
  expect_same linux-sheet windows-sheet 60
  scenario_timeout
}

# A worker past --timeout is ended and reported, and the run goes on to the next file: one
# worker at a time, each picture of the largest size, which takes a worker several seconds.
# Nothing of theirs is left in the folder of pictures.
scenario_timeout() {
  local status
  wine_run "$E2E_DIR/slow.log" "$E2E_DIR/slow.log" vertiko.exe --output "$E2E_DIR/slow/" \
    --size 16384x16384 --timeout 1 -j 1 dog.3ds chair.3ds && status=0 || status=$?
  [ "$status" -eq 1 ] || fail "the slow batch ended with status $status, expected 1"
  local name
  for name in dog chair; do
    grep -q "\"$name.3ds\": took longer than 1 second" "$E2E_DIR/slow.log" ||
      fail "no timeout reported for $name.3ds: $(cat "$E2E_DIR/slow.log")"
  done
  grep -q 'pictures written: 0, failed: 2' "$E2E_DIR/slow.log" ||
    fail "the slow batch's count: $(cat "$E2E_DIR/slow.log")"
  [ -z "$(ls -A "$E2E_DIR/slow" 2>/dev/null)" ] ||
    fail "the ended workers left files: $(ls -A "$E2E_DIR/slow")"
  note "both workers past the timeout were ended and reported"
}
