# Helpers of the end-to-end tests: a private X server with a window manager, the real viewer
# started in a folder of the test's own, and xdotool to look at windows and press keys.
# Sourced by run.sh; every helper fails the test with a plain message.

E2E_WAIT_SECONDS=${E2E_WAIT_SECONDS:-30}
xvfb_pid=""
openbox_pid=""
vertiko_pid=""

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$xvfb_pid" ] && /usr/bin/import -window root "$E2E_DIR/failure.png" 2>/dev/null; then
    echo "the screen at the failure: $E2E_DIR/failure.png" >&2
  fi
  if [ -n "${E2E_LOG:-}" ] && [ -s "$E2E_LOG" ]; then
    echo "--- viewer output ---" >&2
    cat "$E2E_LOG" >&2
  fi
  exit 1
}

note() { echo "e2e: $*"; }

# Ends a process: SIGTERM first, SIGKILL when it does not go (a viewer stuck in a modal box
# never reads its event queue).
stop_process() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid" 2>/dev/null || true
  fi
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  stop_process "$vertiko_pid"
  stop_process "$openbox_pid"
  stop_process "$xvfb_pid"
}

# Starts Xvfb at WIDTHxHEIGHTx24 on a display number the server picks itself (so parallel
# tests never collide), then openbox on it; sets DISPLAY.
start_display() {
  local width=$1 height=$2 numberFile="$E2E_DIR/display-number"
  rm -f "$numberFile"
  unset WAYLAND_DISPLAY
  Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp -noreset \
    3>"$numberFile" >"$E2E_DIR/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    [ -s "$numberFile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
    sleep 0.1
  done
  [ -s "$numberFile" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(head -n1 "$numberFile")"
  openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
  openbox_pid=$!
  # openbox is ready when it has published its desktops.
  wait_for "the window manager" xdotool get_desktop
  note "display $DISPLAY at ${width}x${height}x24 with openbox"
}

# Repeats a command until it succeeds, for at most E2E_WAIT_SECONDS.
wait_for() {
  local what=$1
  shift
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

# Writes the small data/ folder of the tests (glyph sheet and ten one-square models) into the
# working folder, with the program E2E_WRITE_DATA names.
write_test_data() {
  [ -x "${E2E_WRITE_DATA:-}" ] || fail "E2E_WRITE_DATA does not name the data writer"
  "$E2E_WRITE_DATA" "$E2E_DIR/run" || fail "the test data could not be written"
}

# Copies the generated demo data/ folder (E2E_DEMO_DATA) into the working folder.
copy_demo_data() {
  [ -d "${E2E_DEMO_DATA:-}" ] || fail "no demo data at ${E2E_DEMO_DATA:-(unset)}"
  mkdir -p "$E2E_DIR/run"
  cp -r "$E2E_DEMO_DATA" "$E2E_DIR/run/data"
}

# Writes data/init.txt in the working folder: one settings line an argument.
write_settings() {
  mkdir -p "$E2E_DIR/run/data"
  printf '%s\n' "$@" >"$E2E_DIR/run/data/init.txt"
}

# Starts the viewer in the working folder, with the arguments given (none: the demo).
start_vertiko() {
  E2E_LOG="$E2E_DIR/vertiko.log"
  mkdir -p "$E2E_DIR/run"
  (cd "$E2E_DIR/run" && exec "$VERTIKO" "$@") >"$E2E_LOG" 2>&1 &
  vertiko_pid=$!
  note "vertiko started (pid $vertiko_pid)"
}

vertiko_running() { kill -0 "$vertiko_pid" 2>/dev/null; }

# Prints the id of the one visible window with this exact title.
window_titled() {
  local ids
  ids=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null) || return 1
  [ "$(echo "$ids" | wc -l)" -eq 1 ] || return 1
  echo "$ids"
}

# Waits for a visible window with this title other than the one given (a window re-created)
# and prints its id.
wait_window() {
  local title=$1 not=${2:-none} id
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    vertiko_running || fail "vertiko ended while a window \"$title\" was awaited"
    if id=$(window_titled "$title") && [ "$id" != "$not" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  fail "no window titled \"$title\" appeared"
}

# Prints "WIDTH HEIGHT" of a window's client area (SDL's own X window, inside openbox's frame).
client_size() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  echo "$WIDTH $HEIGHT"
}

expect_client_size() {
  local id=$1 expected=$2 size
  size=$(client_size "$id")
  [ "$size" = "$expected" ] || fail "window $id has a client area of $size, expected $expected"
  note "window $id: client area $size"
}

# Waits until the window has the keyboard focus, then presses a key (through XTEST, as a
# keyboard would) and holds it for a moment: the viewer reads its key table once a frame, so a
# press and release handled before the same frame would not count.
press() {
  local id=$1 key=$2
  wait_for "window $id to have the focus" test "$(xdotool getwindowfocus 2>/dev/null)" = "$id"
  xdotool keydown "$key"
  sleep 0.2
  xdotool keyup "$key"
  note "pressed $key"
}

# Presses a key while a modifier (ctrl, shift, alt) is held, each held for a moment.
press_with() {
  local id=$1 modifier=$2 key=$3
  wait_for "window $id to have the focus" test "$(xdotool getwindowfocus 2>/dev/null)" = "$id"
  xdotool keydown "$modifier"
  sleep 0.2
  xdotool keydown "$key"
  sleep 0.2
  xdotool keyup "$key"
  sleep 0.2
  xdotool keyup "$modifier"
  note "pressed $modifier+$key"
}

# Holds a key down (until release_key), for keys that act while held.
hold_key() {
  xdotool keydown "$1"
  sleep 0.2
  note "holding $1"
}

release_key() {
  xdotool keyup "$1"
  note "released $1"
}

# Waits until the active window is a message box with this caption and has the keyboard focus
# (SDL titles its boxes in UTF-8 only, so a name search does not find them; the window
# manager's active window does). Consecutive boxes may even reuse one window id, so a box is
# told by its caption, and it is answered once, after it has had a moment to take keys.
wait_box() {
  local caption=$1 active
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    vertiko_running || fail "vertiko ended while the box \"$caption\" was awaited"
    active=$(xdotool getactivewindow 2>/dev/null) || active=""
    if [ -n "$active" ] && [ "$(xdotool getwindowname "$active" 2>/dev/null)" = "$caption" ] &&
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$active" ]; then
      sleep 0.3
      note "box \"$caption\""
      return 0
    fi
    sleep 0.1
  done
  fail "no box \"$caption\" became active (active: $(xdotool getactivewindow getwindowname 2>&1))"
}

# Answers the active box with a key: Return (the first button) or Escape (No, or OK).
answer_box() {
  xdotool key "$1"
  note "answered with $1"
}

# True when a window is framed by the window manager (windowed), false when it covers the
# screen from its top left corner unframed (full screen).
is_framed() {
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y)=')"
  [ "$X" != 0 ] || [ "$Y" != 0 ]
}

expect_framed() {
  is_framed "$1" || fail "window $1 is full screen, expected a framed window"
  note "window $1 is framed"
}

expect_fullscreen() {
  is_framed "$1" && fail "window $1 is framed, expected full screen"
  note "window $1 is full screen"
}

# Sends a signal to the viewer.
signal_vertiko() {
  kill -"$1" "$vertiko_pid"
  note "sent SIG$1"
}

# Waits for the viewer to end and checks its exit status.
expect_exit() {
  local expected=$1 status
  for _ in $(seq $((E2E_WAIT_SECONDS * 10))); do
    vertiko_running || break
    sleep 0.1
  done
  vertiko_running && fail "vertiko did not end"
  wait "$vertiko_pid" && status=0 || status=$?
  vertiko_pid=""
  [ "$status" -eq "$expected" ] || fail "vertiko ended with status $status, expected $expected"
  note "vertiko ended with status $status"
}

# Saves the whole screen as NAME.png in the test's folder, for a person to look at. A newly
# mapped window shows its first frame a moment later, so the picture is taken after a pause.
screenshot() {
  sleep "${E2E_SETTLE_SECONDS:-1}"
  /usr/bin/import -window root "$E2E_DIR/$1.png" || fail "no screenshot $1"
  note "screenshot $E2E_DIR/$1.png"
}

# ---- Looking at pictures (ImageMagick; the system's copies, whatever PATH holds) ----

# Saves the visible part of a window's client area as NAME.png, without its top 16 rows (the
# frame-rate figure changes from frame to frame).
client_shot() {
  local id=$1 name=$2 X Y WIDTH HEIGHT full="$E2E_DIR/$2.full.png"
  sleep "${E2E_SETTLE_SECONDS:-1}"
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  /usr/bin/import -window root "$full" || fail "no screenshot $name"
  local screen_height
  screen_height=$(/usr/bin/identify -format %h "$full")
  local visible=$((screen_height - Y < HEIGHT ? screen_height - Y : HEIGHT))
  /usr/bin/convert "$full" -crop "${WIDTH}x$((visible - 16))+${X}+$((Y + 16))" +repage \
    "$E2E_DIR/$name.png" || fail "cannot crop $name"
  rm -f "$full"
  note "client picture $E2E_DIR/$name.png"
}

# Like client_shot, for a step that changes the picture: takes the picture again until it
# differs from PREVIOUS.png, for at most E2E_WAIT_SECONDS (a frame that first compiles a large
# model can take seconds in a sanitizer build on a busy machine).
client_shot_changed() {
  local id=$1 name=$2 previous=$3
  for _ in $(seq "$E2E_WAIT_SECONDS"); do
    client_shot "$id" "$name"
    awk -v n="$(pixels_differing "$previous" "$name")" 'BEGIN { exit !(n > 2000) }' && return 0
  done
  note "$name still looks like $previous"
}

# The number of pixels in which two pictures differ by more than a trace. (compare's status
# says whether they differ; the count is what matters here.)
pixels_differing() {
  local out
  out=$(/usr/bin/compare -metric AE -fuzz 3% "$E2E_DIR/$1.png" "$E2E_DIR/$2.png" null: 2>&1) || true
  case "${out%% *}" in
    '' | *[!0-9.e+]*) fail "cannot compare $1 with $2: $out" ;;
  esac
  echo "${out%% *}"
}

# The number of distinct colours in a picture.
colours_in() { /usr/bin/convert "$E2E_DIR/$1.png" -format %k info:; }

# The share (0 to 1) of a picture's pixels that are not black.
lit_share() {
  /usr/bin/convert "$E2E_DIR/$1.png" -colorspace gray -threshold 4% -format "%[fx:mean]" info:
}

# The share (0 to 1) of a picture's pixels that differ from BACKGROUND.png (a picture of the
# same view without a model): model_share NAME BACKGROUND.
model_share() {
  local differing total
  differing=$(pixels_differing "$1" "$2")
  total=$(/usr/bin/identify -format "%[fx:w*h]" "$E2E_DIR/$1.png")
  awk -v d="$differing" -v t="$total" 'BEGIN { printf "%.4f\n", d / t }'
}

# The share (0 to 1) of a picture's pixels of a clear colour (saturation above 15 %): the
# coloured models of the test data over the grey background.
coloured_share() {
  /usr/bin/convert "$E2E_DIR/$1.png" -colorspace HSL -channel G -separate +channel \
    -threshold 15% -format "%[fx:mean]" info:
}

# Drags with a mouse button held from (X, Y) of the window by (DX, DY) pixels, in steps, each
# held for a moment, so that the viewer sees the button held and the pointer moving across
# several frames: drag ID BUTTON X Y DX DY.
drag() {
  local id=$1 button=$2 x=$3 y=$4 dx=$5 dy=$6 steps=8
  xdotool mousemove --window "$id" "$x" "$y"
  sleep 0.3
  xdotool mousedown "$button"
  sleep 0.3
  for step in $(seq $steps); do
    xdotool mousemove --window "$id" $((x + dx * step / steps)) $((y + dy * step / steps))
    sleep 0.1
  done
  sleep 0.3
  xdotool mouseup "$button"
  note "dragged with button $button by $dx, $dy"
}

# Checks a number against a bound: expect_number WHAT VALUE OPERATOR BOUND (awk's operators).
expect_number() {
  local what=$1 value=$2 op=$3 bound=$4
  awk -v v="$value" -v b="$bound" "BEGIN { exit !(v $op b) }" ||
    fail "$what: $value, expected $op $bound"
  note "$what: $value ($op $bound)"
}

expect_different() {
  local count
  count=$(pixels_differing "$1" "$2")
  expect_number "pixels differing between $1 and $2" "$count" ">" "${3:-2000}"
}

expect_same() {
  local count
  count=$(pixels_differing "$1" "$2")
  expect_number "pixels differing between $1 and $2" "$count" "<" "${3:-50}"
}
