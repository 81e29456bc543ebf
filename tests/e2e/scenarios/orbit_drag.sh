# The orbit camera with the real mouse: a square facing the front, first seen from the front,
# right and above. A left drag to the right by 100 pixels turns the eye about 46 degrees to
# the left, where it faces the square; a drag back by 200 pixels brings the eye to its right,
# where the square is seen edge-on. The wheel rolled away brings the eye closer.
scenario() {
  start_display 1024 768
  write_test_data
  mkdir -p "$E2E_DIR/config"
  export XDG_CONFIG_HOME="$E2E_DIR/config"
  start_vertiko data/model/dog.3ds
  local id
  id=$(wait_window "Vertiko - dog.3ds")
  client_shot "$id" start
  local start
  start=$(coloured_share start)
  expect_number "share of the square at the start" "$start" ">" 0.08
  drag "$id" 1 400 300 100 0
  client_shot_changed "$id" facing start
  expect_number "share of the square turned to face the eye" "$(coloured_share facing)" ">" \
    "$(awk -v s="$start" 'BEGIN { print s * 1.2 }')"
  drag "$id" 1 400 300 -200 0
  client_shot_changed "$id" edge-on facing
  expect_number "share of the square seen edge-on" "$(coloured_share edge-on)" "<" 0.02
  drag "$id" 1 400 300 100 0
  client_shot_changed "$id" back facing
  for _ in 1 2 3; do
    xdotool click 4
    sleep 0.2
  done
  client_shot_changed "$id" closer back
  expect_number "share of the square seen closer" "$(coloured_share closer)" ">" \
    "$(coloured_share back)"
  press "$id" Escape
  expect_exit 0
}
