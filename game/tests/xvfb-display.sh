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

# Starts the game program "$game" with the words given, from the empty
# folder "$work/empty" (so that it finds the demo beside itself), on the
# software renderer and the dummy sound driver, its user data in
# "$work/data", its output in "$work/game.log" and no terminal on its
# input. Sets game_pid.
start_game_window() {
  mkdir -p "$work/empty" "$work/runtime" "$work/data"
  chmod 700 "$work/runtime"
  (
    cd "$work/empty" &&
      exec env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS="suppressions=$here/lsan-outside.supp:print_suppressions=0" \
        XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" HOME="$work" "$game" "$@"
  ) </dev/null >"$work/game.log" 2>&1 &
  game_pid=$!
}

# Waits (a minute at most) for the game's one visible window "Vantrel
# Demo" and sets window; ends the script with 1 when it does not come or
# when there are more.
find_game_window() {
  window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vantrel Demo$' | head -n 1)
  if [ -z "$window" ]; then
    echo "no window named Vantrel Demo within 60 s; the program said:"; cat "$work/game.log"
    exit 1
  fi
  local count
  count=$(xdotool search --onlyvisible --name '^Vantrel Demo$' | wc -l)
  if [ "$count" != 1 ]; then
    echo "expected one window named Vantrel Demo, found $count"
    exit 1
  fi
}

# Grabs the game's window into the file named.
grab_window() {
  timeout 30 import -window "$window" "$1" 2>/dev/null
}

# Writes the picture with the rectangles given ("x0,y0 x1,y1;..."; none
# for "") painted black and its transparency dropped.
mask_picture() {
  local picture=$1 rectangles=$2 out=$3 cut=() rectangle
  local IFS=';'
  for rectangle in $rectangles; do cut+=(-draw "rectangle $rectangle"); done
  convert "$picture" -alpha off -fill black "${cut[@]}" "$out"
}

# Prints the number of pixels in which the picture differs by more than 2%
# from the masked one, outside the same rectangles.
differing_outside() {
  local picture=$1 masked=$2 rectangles=$3
  mask_picture "$picture" "$rectangles" png:- | compare -metric AE -fuzz 2% png:- "$masked" null: 2>&1
}

# Waits (at most the given seconds, a bound for a loaded machine) for the
# started game to end; returns its status, 124 when it did not end.
wait_game_end() {
  local status _
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    kill "$game_pid"; wait "$game_pid" 2>/dev/null
    status=124
  else
    wait "$game_pid"; status=$?
  fi
  game_pid=
  return "$status"
}
