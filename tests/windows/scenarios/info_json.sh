# vertiko-info.exe --json says what the Linux vertiko-info says of the same files (but for the
# time the import took), and refuses the same bad input with the same message and status.
scenario() {
  write_test_data
  [ -x "${VERTIKO_INFO_LINUX:-}" ] || fail "VERTIKO_INFO_LINUX does not name the Linux vertiko-info"
  cd "$E2E_DIR/run/data/model"
  printf 'not a model\n' >notes.3ds
  local args status_linux status_windows
  for args in "--json dog.3ds" "--json --full chair.3ds" "--json teapot.3ds notes.3ds" \
    "--json missing.3ds" "dog.3ds notes.3ds"; do
    # shellcheck disable=SC2086
    "$VERTIKO_INFO_LINUX" $args >"$E2E_DIR/linux.out" 2>"$E2E_DIR/linux.err" &&
      status_linux=0 || status_linux=$?
    # shellcheck disable=SC2086
    wine_run "$E2E_DIR/windows.out" "$E2E_DIR/windows.err" vertiko-info.exe $args &&
      status_windows=0 || status_windows=$?
    [ "$status_linux" = "$status_windows" ] ||
      fail "vertiko-info $args: status $status_windows on Windows, $status_linux on Linux"
    local out
    for out in out err; do
      sed -E 's/"importSeconds": [0-9.e+-]+/"importSeconds": T/g; s/import: [0-9.e+-]+ s/import: T s/' \
        "$E2E_DIR/linux.$out" >"$E2E_DIR/linux.$out.cmp"
      sed -E 's/"importSeconds": [0-9.e+-]+/"importSeconds": T/g; s/import: [0-9.e+-]+ s/import: T s/' \
        "$E2E_DIR/windows.$out" >"$E2E_DIR/windows.$out.cmp"
      cmp -s "$E2E_DIR/linux.$out.cmp" "$E2E_DIR/windows.$out.cmp" ||
        fail "vertiko-info $args: standard $out differs: $(diff "$E2E_DIR/linux.$out.cmp" "$E2E_DIR/windows.$out.cmp" | head -5)"
    done
    [ -s "$E2E_DIR/linux.out" ] || fail "vertiko-info $args printed nothing"
    note "vertiko-info $args: the same on both (status $status_linux)"
  done
}
