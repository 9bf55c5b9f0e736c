# Sourced by the scripts that run the game on a real X display. start_xvfb
# starts Xvfb (one 1280 x 1024 screen at 24 bits, no window manager, no TCP)
# on a free display that it picks itself, waits until it takes clients and
# exports DISPLAY. It keeps its files in "$work", which the caller made;
# it sets xvfb_pid, which the caller's exit trap ends, and display, the
# display's number. The script ends with 1 when the server does not start.
start_xvfb() {
  # Xvfb writes the display's number into a pipe once it takes clients: the
  # read waits for that line, or ends empty when Xvfb ends first (its end
  # closes the pipe), however long a loaded machine takes.
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  display=
  read -r display <"$work/display"
  if [ -z "$display" ]; then
    echo "Xvfb did not start:"; cat "$work/xvfb.log"
    exit 1
  fi
  export DISPLAY=":$display"
}

# The scripts' arguments: the game program as "game", made absolute (each
# game runs in a folder of its own), and the folder of the demo's PNG
# pictures as "pictures". Ends the script when there is no program.
take_game_arguments() {
  game=$1
  pictures=${2:-$(dirname "$1")/../examples/demo/png}
  if [ ! -x "$game" ]; then
    echo "no program at $game"
    exit 1
  fi
  game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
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

# Grabs the game's window into the file named. Fails at once when the game
# has ended (a grab of its window, which has gone with it, would wait).
grab_window() {
  [ -z "$game_pid" ] || kill -0 "$game_pid" 2>/dev/null || return 1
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

# Waits until the command given succeeds (a file the game writes once it
# is ready, say), however long a loaded machine takes: the test's time-out
# is the only bound. Returns the command's last answer, taken once more
# when the game ended first.
wait_for_game() {
  until "$@"; do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      "$@"
      return
    fi
    sleep 0.1
  done
}

# Waits for the started game to end, however long a loaded machine takes
# (the test's time-out is the only bound; a number of seconds given, as
# callers once gave a bound, is not one any more); returns its status.
wait_game_end() {
  local status
  wait "$game_pid"
  status=$?
  game_pid=
  return "$status"
}

# Clicks round the points given ("x y" each, of the game's window; a new
# spot each time, since two clicks on one spot make a double click), a
# second of the game's time after each, until the game ends; fails when
# it still runs after 120 clicks.
click_until_game_ends() {
  local spots=("$@") round spot
  for round in $(seq 120); do
    kill -0 "$game_pid" 2>/dev/null || return 0
    spot=${spots[$((round % ${#spots[@]}))]}
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $spot click 1 2>/dev/null
    for _ in $(seq 10); do
      kill -0 "$game_pid" 2>/dev/null || return 0
      sleep 0.1
    done
  done
  ! kill -0 "$game_pid" 2>/dev/null
}

# The pointer outside the game's window (it stands at the top left of the
# 1280 x 1024 screen): the buttons show their first look, and the window's
# menu sign, which the pointer calls up near its top left corner, stays
# away.
rest_pointer() {
  xdotool mousemove 1200 1000 2>/dev/null
}

# Sends the key named to the game's window.
press() {
  timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --clearmodifiers "$1"
}

# Clicks the button given (1 the left, the default; 3 the right) at a
# point of the game's window, then rests the pointer.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}" 2>/dev/null
  rest_pointer
}

# Grabs until the window agrees with the picture outside the rectangles,
# at most the given number of grabs; sets differing. The last grab stays
# in "$work/now.png".
wait_for_picture() {
  local expected=$1 rectangles=$2 tries=$3 _
  mask_picture "$expected" "$rectangles" "$work/masked.png"
  differing=
  for _ in $(seq "$tries"); do
    if grab_window "$work/now.png"; then
      differing=$(differing_outside "$work/now.png" "$work/masked.png" "$rectangles")
      [ "$differing" = 0 ] && return 0
    fi
    sleep 0.2
  done
  return 1
}

# Answers the title's question with its key, 1, once the title shows,
# and again while the title stays (a key that comes before the question
# waits goes by). Ends the script with 1 when the title never shows or
# never goes.
answer_title() {
  local _
  if ! wait_for_picture "$pictures/title.png" "200,380 599,587" 150; then
    echo "the title never showed ($differing pixels differ outside its question)"
    exit 1
  fi
  for _ in $(seq 20); do
    press 1
    for _ in $(seq 10); do
      if grab_window "$work/now.png"; then
        [ "$(differing_outside "$work/now.png" "$work/masked.png" "200,380 599,587")" != 0 ] && return 0
      fi
      sleep 0.2
    done
  done
  echo "the title's key 1 never started the story"
  exit 1
}

# Shows a screen: sends the key or click given until the grab agrees with
# the composed picture outside the rectangles (the first time the story
# may not wait yet). Ends the script with 1 when it never does.
show_screen() {
  local what=$1 expected=$2 rectangles=$3 _
  shift 3
  for _ in $(seq 20); do
    "$@"
    wait_for_picture "$expected" "$rectangles" 10 && return 0
  done
  echo "$what never showed ($differing pixels differ from the layout's pictures outside its print areas)"
  exit 1
}

# Runs the command given (a key or a click that closes the screen) and
# waits until the grab no longer agrees with the screen. A screen just
# opened on a loaded machine may let the input go by: the command runs
# again while the screen stays (a long while apart, so that an input merely
# slow to arrive is not sent twice). Ends the script with 1 when the
# screen stays.
leave_screen() {
  local failure=$1 expected=$2 rectangles=$3 round
  shift 3
  mask_picture "$expected" "$rectangles" "$work/masked.png"
  for round in $(seq 150); do
    [ $((round % 30)) = 1 ] && "$@"
    if grab_window "$work/now.png"; then
      [ "$(differing_outside "$work/now.png" "$work/masked.png" "$rectangles")" != 0 ] && return 0
    fi
    sleep 0.2
  done
  echo "$failure"
  exit 1
}

# Closes the screen with Esc.
close_screen() {
  leave_screen "Esc did not close $1" "$2" "$3" press Escape
}

# Closes the screen with a click on the point given of the game's window
# (a close button).
close_screen_by_click() {
  leave_screen "the close button at ($4, $5) did not close $1" "$2" "$3" click_at "$4" "$5"
}

# Composes a system screen as its layout file lays it out: layout-picture.py
# (given the layout, "$pictures" and its options) reads where each of the
# screen's pictures lies, and ImageMagick draws those PNGs there, over
# black, into the file named first. Sets texts, the areas the screen prints
# into ("x0,y0 x1,y1;...", as mask_picture takes them), text_groups (one
# line each, "group x0,y0 x1,y1"), and layout_items and layout_sliders, the
# plan's "item" and "slider" lines. Ends the script with 1 when the layout
# cannot be read.
compose_layout() {
  local out=$1 plan kind a b c d e f
  shift
  if ! plan=$(/usr/bin/python3 "$here/layout-picture.py" "$1" "$pictures" "${@:2}" 2>&1); then
    echo "could not read the layout $1: $plan"
    exit 1
  fi
  local args=(-size 800x600 xc:black)
  texts='' text_groups='' layout_items='' layout_sliders=''
  while read -r kind a b c d e f; do
    case $kind in
      picture) args+=(\( "$a" -crop "$b" +repage \) -geometry "+$c+$d" -composite) ;;
      text)
        texts+="${texts:+;}$a $b"
        text_groups+="$c $a $b"$'\n'
        ;;
      item) layout_items+="$a $b $c $d $e $f"$'\n' ;;
      slider) layout_sliders+="$a $b $c $d"$'\n' ;;
    esac
  done <<<"$plan"
  convert "${args[@]}" -alpha off "$out"
}

# The place of the layout's first button that runs the action given, as
# "x y w h" (empty when there is none), from layout_items.
layout_item_of_action() {
  awk -v action="$1" '$2 == action { print $3, $4, $5, $6; exit }' <<<"$layout_items"
}

# Prints the number of pixels inside the rectangle ("x0,y0 x1,y1") in which
# the picture differs by more than 2% from the expected one: the ink
# printed there.
ink_inside() {
  local picture=$1 expected=$2 x0 y0 x1 y1 crop
  IFS=', ' read -r x0 y0 x1 y1 <<<"$3"
  crop="$((x1 - x0 + 1))x$((y1 - y0 + 1))+$x0+$y0"
  convert "$expected" -alpha off -crop "$crop" +repage "$work/ink-expected.png"
  convert "$picture" -alpha off -crop "$crop" +repage png:- |
    compare -metric AE -fuzz 2% png:- "$work/ink-expected.png" null: 2>&1
}

# Checks the last grab, "$work/now.png", for ink in every group of the
# composed screen's print areas (text_groups): some pixels in them differ
# from the picture expected. Prints the first group without ink and
# returns 1 when there is one.
ink_in_every_group() {
  local expected=$1 group rectangle ink
  local -A ink_of=()
  while read -r group rectangle; do
    [ -n "$group" ] || continue
    ink=$(ink_inside "$work/now.png" "$expected" "$rectangle")
    [[ "$ink" =~ ^[0-9]+$ ]] || ink=0
    ink_of[$group]=$((${ink_of[$group]:-0} + ink))
  done <<<"$text_groups"
  for group in "${!ink_of[@]}"; do
    if [ "${ink_of[$group]}" -lt 20 ]; then
      echo "no ink in the print areas of group $group (${ink_of[$group]} pixels differ)"
      return 1
    fi
  done
  return 0
}
