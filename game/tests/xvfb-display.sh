# Sourced by the scripts that run the game on a real X display. start_xvfb
# starts Xvfb (one 1280 x 1024 screen at 24 bits, no window manager, no TCP)
# on a free display that it picks itself, waits until it takes clients and
# exports DISPLAY. It keeps its files in "$work", which the caller made;
# it sets xvfb_pid, which the caller's exit trap ends, and display, the
# display's number. The script ends with 1 when the server does not start.
start_xvfb() {
  # Xvfb writes the display's number once it takes clients.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  exec 3>&-
  display=$(tr -d '\n' <"$work/display")
  if [ -z "$display" ]; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$display"
}

# Ends the script with 77 (skipped) unless every tool named is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
}

# Makes the folder "$work"; at the script's exit the game and the server
# started here end (only they, by their ids) and the folder goes.
make_work() {
  work=$(mktemp -d)
  xvfb_pid=
  game_pid=
  trap finish_work EXIT
}
finish_work() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
