# Helpers of the scenarios under Wine, beside those of tests/e2e/lib.sh. A Wine process's helpers
# (wineserver, explorer and the services) inherit its standard output and error: every Wine
# command here writes to files, never to a pipe that something waits on.

# The end-to-end cleanup, then every process of this prefix.
cleanup_wine() {
  cleanup
  wineserver -k >/dev/null 2>&1 </dev/null || true
  wineserver -w >/dev/null 2>&1 </dev/null || true
}

# Runs a program of the Windows build: wine_run OUT ERR EXE ARGS... (status as the program's).
wine_run() {
  local out=$1 err=$2 exe=$3
  shift 3
  wine "$WINDOWS_BUILD/$exe" "$@" >"$out" 2>"$err" </dev/null
}

# Starts the viewer inside Wine's virtual desktop NAME of WIDTHxHEIGHT, where display modes can
# change: start_in_desktop NAME WIDTHxHEIGHT ARGS...
start_in_desktop() {
  local name=$1 size=$2
  shift 2
  E2E_LOG="$E2E_DIR/vertiko.log"
  mkdir -p "$E2E_DIR/run"
  (cd "$E2E_DIR/run" &&
    exec wine explorer "/desktop=$name,$size" "$WINDOWS_BUILD/vertiko.exe" "$@") \
    >"$E2E_LOG" 2>&1 </dev/null &
  vertiko_pid=$!
  note "vertiko started in the virtual desktop $name at $size (pid $vertiko_pid)"
}

# Prints "WIDTH HEIGHT" of Wine's virtual desktop NAME (its X window, the screen of the
# programs in it).
desktop_size() {
  local id
  id=$(window_titled "$1 - Wine desktop") || return 1
  client_size "$id"
}

# Waits until the virtual desktop NAME is WIDTH HEIGHT.
wait_desktop_size() {
  local name=$1 expected=$2
  wait_for "the desktop $name to be $expected" test "$(desktop_size "$name")" = "$expected"
  note "desktop $name: $expected"
}

# Presses a key for a program inside the virtual desktop NAME: the desktop's X window has the
# keyboard focus there, and Wine hands the key to the active program's window.
press_in_desktop() {
  local name=$1 key=$2 desktop
  desktop=$(window_titled "$name - Wine desktop") || fail "no virtual desktop $name"
  wait_for "the desktop $name to have the focus" test "$(xdotool getwindowfocus 2>/dev/null)" = "$desktop"
  xdotool keydown "$key"
  sleep 0.2
  xdotool keyup "$key"
  note "pressed $key"
}
