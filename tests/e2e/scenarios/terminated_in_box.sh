# A viewer waiting in the full-screen question's box ends at once on SIGTERM, as one that
# shows its window does: the box's own loop does not hold it.
scenario() {
  start_display 800 600
  write_test_data
  write_settings "fullscreen = maybe"
  start_vertiko
  wait_box "Start FullScreen?"
  kill -TERM "$vertiko_pid"
  E2E_WAIT_SECONDS=10 expect_exit 143
}
