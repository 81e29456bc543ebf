# Files whose names are not valid UTF-8 or hold control bytes: the title always names the file
# shown, each such byte as U+FFFD, and standard error shows the names escaped.

# Waits until the window's title (its UTF-8 name, as xdotool reads it) is exactly the text.
# (A name search would match the Latin-1 reading of the title's older property instead.)
wait_title() {
  local id=$1 title=$2
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    vertiko_running || fail "vertiko ended while the title \"$title\" was awaited"
    [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && return 0
    sleep 0.1
  done
  fail "the title is \"$(xdotool getwindowname "$id" 2>&1)\", not \"$title\""
}

scenario() {
  start_display 1024 768
  write_test_data
  mkdir -p "$E2E_DIR/run/models" "$E2E_DIR/config"
  local dash quote
  dash=$(printf 'b\226.3ds')    # 0x96, an en dash in Windows-1250
  quote=$(printf 'c\233.3ds')   # 0x9B, the one-byte control sequence introducer
  cp "$E2E_DIR/run/data/model/dog.3ds" "$E2E_DIR/run/models/a.3ds"
  cp "$E2E_DIR/run/data/model/dog.3ds" "$E2E_DIR/run/models/$dash"
  printf 'not a model\n' >"$E2E_DIR/run/models/$quote"
  rm -rf "$E2E_DIR/run/data"
  export XDG_CONFIG_HOME="$E2E_DIR/config"
  start_vertiko models
  local id unknown
  unknown=$(printf '\357\277\275')
  id=$(wait_window "Vertiko - a\\.3ds")
  press "$id" space
  wait_title "$id" "Vertiko - b$unknown.3ds"
  press "$id" space
  wait_title "$id" "Vertiko - c$unknown.3ds (not a .3ds file)"
  press "$id" Escape
  expect_exit 0
  grep -q 'c\\x9b\.3ds' "$E2E_LOG" || fail "the problem file is not named escaped on standard error"
  if LC_ALL=C grep -q "$(printf '\233')" "$E2E_LOG"; then fail "a raw 0x9B byte reached standard error"; fi
}
