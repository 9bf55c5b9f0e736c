#!/usr/bin/env bash
# How the game program starts, and how it fails to, on a real X display
# (Xvfb, no window manager):
# - "--help" prints the usage and ends with 0; an unknown word ends with 1
#   and a line naming it;
# - without a display, and with a display that cannot be reached (where
#   SDL would fall back to its offscreen driver that nobody asked for), the
#   game ends with 1 and says there is no display, rather than running
#   where nobody sees it;
# - a scenario module that does not load shows its box on top of the game
#   window (owned by it, the input going to it); Return closes the box and
#   the game ends with 1 and a line naming the module;
# - an entry the module does not have ends the game with 1 and a line
#   naming it;
# - a start script that is not a KBQ file (random bytes) shows its box;
#   Return closes it and the game ends with 1 and a line naming the script;
# - without a sound device, the notice the scenario thread shows comes up
#   as the topmost window, centred on the game window, while the game goes
#   on to show its title picture under it; Return closes it, and a key
#   pressed right after (1, the title's answer) reaches the game without a
#   click: the focus went back to the game window;
# - 20 starts of the demo in a row (every other one with a switch, which
#   still finds the demo) each come to the demo's title picture, and one
#   click on the title's answer, as soon as the answer shows (fading in),
#   starts the story: no click is lost.
# Exits 77 (skipped) where Xvfb, xdotool, xwininfo, xprop or ImageMagick
# are missing.
# Usage: start-under-xvfb.sh <game program> <folder of the demo's PNG pictures>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-display.sh
. "$here/xvfb-display.sh"
take_game_arguments "$@"
require_tools Xvfb xdotool xwininfo xprop import identify convert compare timeout

make_work
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

start_xvfb
# A display number nobody serves.
unserved=$((display + 57))
while [ -e "/tmp/.X11-unix/X$unserved" ]; do unserved=$((unserved + 1)); done

mkdir -p "$work/runtime" "$work/data" "$work/empty"
chmod 700 "$work/runtime"
# The game started in a folder with the given environment and words; its
# output goes to the log. Sets game_pid.
start_game() {
  local folder=$1 log=$2
  shift 2
  (
    cd "$folder" &&
      exec env SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
        LSAN_OPTIONS="suppressions=$here/lsan-outside.supp:print_suppressions=0" \
        XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" HOME="$work" "$@"
  ) >"$log" 2>&1 &
  game_pid=$!
}
# Waits (at most a minute) for the started game to end; its status, 124
# when it did not end.
end_of_game() {
  local status
  for _ in $(seq 600); do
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
# The id of the started game's visible window of that name (a regular
# expression), once it shows; nothing when the game ends first or a minute
# passes.
game_window() {
  local found
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    [ -n "$found" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "$found"
}
# The X server refuses a new connection now and then, while its queue of
# connections to accept is full (EAGAIN): a game started then ends at once
# with its no-display line, as it should, and is started again (5 times at
# most). The X tools here are asked again (5 times at most) for the same
# reason.
refused_display() {
  grep -qF "game: no display to show the game on" "$1"
}
x_again() {
  for _ in 1 2 3 4 5; do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
# Starts the game as start_game and waits for its window of that name:
# shown_window is its id, empty when none showed (the game is left to
# end_of_game then).
start_shown() {
  local pattern=$1 log=$3
  shift
  for _ in 1 2 3 4 5; do
    start_game "$@"
    shown_window=$(game_window "$pattern")
    [ -n "$shown_window" ] && return
    kill -0 "$game_pid" 2>/dev/null && return
    refused_display "$log" || return
    wait "$game_pid"
    game_pid=
  done
}
# Starts the game as start_game and waits for its end; its status.
start_to_end() {
  local log=$2 status
  for _ in 1 2 3 4 5; do
    start_game "$@"
    end_of_game
    status=$?
    [ "$status" = 1 ] && refused_display "$log" || break
  done
  return "$status"
}
# The id of the topmost viewable window (xwininfo lists the root's children
# from the top down).
topmost_window() {
  local id
  for id in $(x_again xwininfo -root -children | awk '/^ +0x/ { print $1 }'); do
    if x_again xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
      echo $((id))
      return
    fi
  done
}
# Waits (at most a minute, a bound for a slow instrumented program on a
# loaded machine) until the window given is the topmost one: a box maps
# while the windows below it may still be coming up and being stacked.
# Sets top, the topmost window last seen; fails when the window never is.
wait_topmost() {
  local _
  for _ in $(seq 300); do
    top=$(topmost_window)
    [ "$top" = "$1" ] && return 0
    sleep 0.2
  done
  return 1
}
# Expects status 1 and the line in the log.
expect_failed_start() {
  local what=$1 status=$2 log=$3 line=$4
  if [ "$status" != 1 ]; then
    fail "$what: the game ended with $status, expected 1; it said:"; cat "$log"
  elif ! grep -qF -- "$line" "$log"; then
    fail "$what: no line \"$line\"; the game said:"; cat "$log"
  fi
}

# ---- The words ----
"$game" --help >"$work/help.log" 2>&1
status=$?
if [ "$status" != 0 ] || ! grep -q '^Usage: game ' "$work/help.log"; then
  fail "--help ended with $status:"; cat "$work/help.log"
fi
"$game" --frobnicate >"$work/word.log" 2>&1
expect_failed_start "an unknown word" $? "$work/word.log" 'game: unknown word "--frobnicate"'

# ---- No display ----
start_game "$work/empty" "$work/nodisplay.log" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game"
end_of_game
expect_failed_start "without a display" $? "$work/nodisplay.log" "game: no display to show the game on"
start_game "$work/empty" "$work/unserved.log" env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=":$unserved" "$game"
end_of_game
expect_failed_start "with a display nobody serves" $? "$work/unserved.log" "game: no display to show the game on"

# ---- A module that does not load ----
mkdir -p "$work/missing"
printf '[setting]\r\nCLASS=StartMissing\r\nTITLE=Start Missing\r\nQUIET=1\r\n[release]\r\nscenario=missing\r\nentry=opening\r\n' \
  >"$work/missing/Vantrel.ini"
start_shown '^FCString class$' "$work/missing" "$work/missing.log" env SDL_VIDEODRIVER=x11 "$game"
box=$shown_window
frame=$(x_again xdotool search --onlyvisible --name '^Start Missing$' | head -n 1)
if [ -z "$box" ] || [ -z "$frame" ]; then
  fail "the box of the missing module (${box:-none}) or the game window (${frame:-none}) did not show"
else
  wait_topmost "$box" || fail "the box ($box) is not the topmost window ($top)"
  owner=$(x_again xprop -id "$box" WM_TRANSIENT_FOR | awk '$NF ~ /^0x/ { print $NF }')
  if [ -z "$owner" ] || [ "$((owner))" != "$frame" ]; then
    fail "the box is owned by ${owner:-nothing}, not the game window $frame"
  fi
  x_again xdotool key Return
fi
end_of_game
expect_failed_start "a module that does not load" $? "$work/missing.log" \
  'game: the scenario module "missing" cannot be loaded'

# ---- An entry the module does not have ----
mkdir -p "$work/entry"
printf '[setting]\r\nCLASS=StartEntry\r\nQUIET=1\r\n[release]\r\nscenario=demo\r\nentry=nowhere\r\n' >"$work/entry/Vantrel.ini"
start_to_end "$work/entry" "$work/entry.log" env SDL_VIDEODRIVER=x11 "$game"
expect_failed_start "an unknown entry" $? "$work/entry.log" 'game: the scenario module "demo" has no scene "nowhere"'

# ---- A start script that is not a KBQ file ----
mkdir -p "$work/noise"
cp -r "$(dirname "$game")/demo/." "$work/noise/"
head -c 4096 /dev/urandom >"$work/noise/kbq/start.kbq"
start_shown '^Vantrel - ERROR$' "$work/noise" "$work/noise.log" env SDL_VIDEODRIVER=x11 "$game"
if [ -z "$shown_window" ]; then
  fail "the box of the start script that is not a KBQ file did not show"
else
  wait_topmost "$shown_window" || fail "the start script's box ($shown_window) is not the topmost window ($top)"
  x_again xdotool key Return
fi
end_of_game
expect_failed_start "a start script that is not a KBQ file" $? "$work/noise.log" \
  'game: the scenario script "kbq\start.kbq" cannot be loaded'

# ---- The sound-device notice ----
# With no sound device the scenario thread's notice comes up while the game
# window shows and the game goes on under it. The title picture (the PNG the
# demo's title picture was made from) is compared outside its question and
# the middle of the window, where the notice stands.
notice_mask="150,200 649,587"
convert "$pictures/title.png" -fill black -draw "rectangle $notice_mask" "$work/expected-under-notice.png"
start_shown '^FCWaveDevice::getDeviceCpas\(\)$' "$work/empty" "$work/sound.log" \
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=none "$game"
box=$shown_window
frame=$(x_again xdotool search --onlyvisible --name '^Vantrel Demo$' | head -n 1)
if [ -z "$box" ] || [ -z "$frame" ]; then
  fail "the sound-device notice (${box:-none}) or the game window (${frame:-none}) did not show; the program said:"
  cat "$work/sound.log"
else
  wait_topmost "$box" || fail "the sound-device notice ($box) is not the topmost window ($top)"
  # Centred on the game window: the centres of what the two show (the
  # box's caption lies above what its real window shows) are close.
  centre_of() {
    x_again xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /^ +Width:/ { w = $NF } /^ +Height:/ { h = $NF } END { print int(x + w / 2), int(y + h / 2) }'
  }
  read -r box_x box_y <<<"$(centre_of "$box")"
  read -r frame_x frame_y <<<"$(centre_of "$frame")"
  if [ $(((box_x - frame_x) ** 2 + (box_y - frame_y) ** 2)) -gt 1600 ]; then
    fail "the sound-device notice is centred at $box_x,$box_y, the game window at $frame_x,$frame_y"
  fi
  # The title picture shows while the notice is up.
  title_shown=no
  for _ in $(seq 150); do
    if timeout 30 import -window "$frame" "$work/frame.png" 2>/dev/null &&
      [ "$(identify -format '%wx%h' "$work/frame.png")" = 800x600 ]; then
      convert "$work/frame.png" -fill black -draw "rectangle $notice_mask" "$work/frame-under-notice.png"
      if [ "$(compare -metric AE -fuzz 1% "$work/frame-under-notice.png" "$work/expected-under-notice.png" null: 2>&1)" = 0 ]; then
        title_shown=yes
        break
      fi
    fi
    sleep 0.2
  done
  xdotool search --onlyvisible --name '^FCWaveDevice::getDeviceCpas\(\)$' >/dev/null 2>&1 ||
    fail "the sound-device notice went before the title was looked for"
  [ "$title_shown" = yes ] || fail "the title picture did not show while the sound-device notice was up"
  x_again xdotool key Return
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name '^FCWaveDevice::getDeviceCpas\(\)$' >/dev/null 2>&1 || break
    sleep 0.2
  done
  if xdotool search --onlyvisible --name '^FCWaveDevice::getDeviceCpas\(\)$' >/dev/null 2>&1; then
    fail "Return did not close the sound-device notice"
  else
    # A key right after, without a click: 1 answers the title's question,
    # and the story's first picture takes the title's place.
    timeout 30 import -window "$frame" "$work/frame.png" 2>/dev/null
    convert "$work/frame.png" -fill black -draw "rectangle $notice_mask" "$work/frame-under-notice.png"
    [ "$(compare -metric AE -fuzz 1% "$work/frame-under-notice.png" "$work/expected-under-notice.png" null: 2>&1)" = 0 ] ||
      fail "the title went as the sound-device notice closed"
    xdotool key 1
    taken=no
    for _ in $(seq 100); do
      if timeout 30 import -window "$frame" "$work/frame.png" 2>/dev/null &&
        [ "$(identify -format '%wx%h' "$work/frame.png")" = 800x600 ]; then
        convert "$work/frame.png" -fill black -draw "rectangle $notice_mask" "$work/frame-under-notice.png"
        if [ "$(compare -metric AE -fuzz 1% "$work/frame-under-notice.png" "$work/expected-under-notice.png" null: 2>&1)" != 0 ]; then
          taken=yes
          break
        fi
      fi
      sleep 0.2
    done
    [ "$taken" = yes ] || fail "the key pressed after the sound-device notice closed did not reach the game"
  fi
fi
kill -0 "$game_pid" 2>/dev/null || fail "the game ended with the sound-device notice; it said:" "$(cat "$work/sound.log")"
kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null
game_pid=

# ---- The demo's first frames ----
# The title picture (the PNG the demo's title picture was made from), the
# title's question (200,380 to 599,587) masked. The frames of the twenty
# starts are kept as PPM: nothing to compress or uncompress at each grab.
convert "$pictures/title.png" -fill black -draw 'rectangle 200,380 599,587' "$work/expected-outside.ppm"
convert "$pictures/title.png" -crop 400x208+200+380 +repage "$work/expected-question.ppm"
for start in $(seq 20); do
  words=()
  [ $((start % 2)) = 0 ] && words=(/E 0)
  start_shown '^Vantrel Demo$' "$work/empty" "$work/demo.log" env SDL_VIDEODRIVER=x11 "$game" "${words[@]}"
  window=$shown_window
  verdict="no window"
  if [ -n "$window" ]; then
    verdict="no picture"
    for _ in $(seq 200); do
      timeout 30 import -window "$window" "$work/frame.ppm" 2>/dev/null || continue
      [ "$(identify -format '%wx%h' "$work/frame.ppm")" = 800x600 ] || continue
      convert "$work/frame.ppm" -fill black -draw 'rectangle 200,380 599,587' "$work/frame-outside.ppm"
      outside=$(compare -metric AE -fuzz 1% "$work/frame-outside.ppm" "$work/expected-outside.ppm" null: 2>&1)
      if [ "$outside" = 0 ]; then
        verdict=picture
        break
      fi
      sleep 0.1
    done
  fi
  # The answer (its panel over 200,380 to 599,587, the answer at 400,428)
  # clicked once as soon as something of it shows; the story then takes
  # the picture away from the title.
  if [ "$verdict" = picture ]; then
    verdict="the answer never showed"
    for _ in $(seq 300); do
      timeout 30 import -window "$window" "$work/frame.ppm" 2>/dev/null || continue
      shown=$(convert "$work/frame.ppm" -crop 400x208+200+380 +repage ppm:- |
        compare -metric AE -fuzz 1% ppm:- "$work/expected-question.ppm" null: 2>&1)
      if [[ "$shown" =~ ^[0-9]+$ ]] && [ "$shown" -gt 100 ]; then
        xdotool mousemove --window "$window" 400 428 click 1 2>/dev/null
        verdict="the click on the answer was lost"
        break
      fi
      sleep 0.05
    done
    if [ "$verdict" = "the click on the answer was lost" ]; then
      for _ in $(seq 300); do
        timeout 30 import -window "$window" "$work/frame.ppm" 2>/dev/null || continue
        convert "$work/frame.ppm" -fill black -draw 'rectangle 200,380 599,587' "$work/frame-outside.ppm"
        outside=$(compare -metric AE -fuzz 1% "$work/frame-outside.ppm" "$work/expected-outside.ppm" null: 2>&1)
        if [ "$outside" != 0 ]; then
          verdict=picture
          break
        fi
        sleep 0.2
      done
    fi
  fi
  kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null
  game_pid=
  if [ "$verdict" != picture ]; then
    fail "start $start (${words[*]:-no words}): $verdict; the program said:"; cat "$work/demo.log"
  fi
done

if [ "$failures" != 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
