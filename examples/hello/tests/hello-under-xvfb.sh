#!/usr/bin/env bash
# The hello game of docs/making-a-game.md, made and played as the guide
# says: its pictures drawn (make-pictures.py), the game built from its text
# by build.sh (kbqtool with the program's key picture, gyuconv), and the
# program started in the game's folder under Xvfb. The title picture shows
# with Hana's message in the window below it; clicks on the message and on
# the question's second answer bring the game to TERMINATE, and it ends
# with 0, having skipped no message. Exits 77 (skipped) where Xvfb,
# xdotool, ImageMagick or pngcheck are missing.
# Usage: hello-under-xvfb.sh <game program> <build folder> <python with PIL>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
hello=$(dirname "$here")
# shellcheck source=../../../game/tests/xvfb-display.sh
. "$hello/../../game/tests/xvfb-display.sh"
take_game_arguments "$1"
build=$(cd "$2" && pwd)
python=$3
require_tools Xvfb xdotool import compare convert pngcheck timeout

make_work

# The pictures and the game, from the example's text.
if ! "$python" "$hello/make-pictures.py" "$work/png" >"$work/build.log" 2>&1 ||
  ! sh "$hello/build.sh" "$build" "$work/png" "$work/hello" >>"$work/build.log" 2>&1; then
  echo "the hello game did not build:"; cat "$work/build.log"
  exit 1
fi

start_xvfb

mkdir -p "$work/runtime" "$work/data"
chmod 700 "$work/runtime"
(
  cd "$work/hello" &&
    exec env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      LSAN_OPTIONS="suppressions=$hello/../../game/tests/lsan-outside.supp:print_suppressions=0" \
      XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" HOME="$work" "$game"
) </dev/null >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Hello$' | head -n 1)
if [ -z "$window" ]; then
  echo "no window named Hello within 60 s; the program said:"; cat "$work/game.log"
  exit 1
fi

# The title picture outside the message window (10,400 780 x 190), and in
# the window something else than the picture: the window and the message.
# The picture comes first, the window a moment later.
message_window="10,400 789,589"
shown=
ink=
for _ in $(seq 30); do
  kill -0 "$game_pid" 2>/dev/null || break
  if wait_for_picture "$work/png/title.png" "$message_window" 5; then
    ink=$(ink_inside "$work/now.png" "$work/png/title.png" "$message_window")
    if [[ "$ink" =~ ^[0-9]+$ ]] && [ "$ink" -ge 10000 ]; then
      shown=1
      break
    fi
  fi
done
if [ -z "$shown" ]; then
  echo "the title picture with the message window never showed ($differing pixels differ outside the window," \
    "${ink:-no} pixels differ from the picture inside it); the program said:"
  cat "$work/game.log"
  exit 1
fi

# Clicks on the message (a new spot each time: two clicks on one spot make
# a double click) and on the question's second answer, "いいえ" (the
# answers are 320 x 48 buttons at 240,194 and 240,250), until the game ends.
if ! click_until_game_ends "600 520" "400 274" "612 530" "400 276" "624 540"; then
  echo "the clicks did not bring the game to its end within 120 clicks; the program said:"; cat "$work/game.log"
  exit 1
fi
wait_game_end
status=$?
if [ "$status" != 0 ]; then
  echo "the game ended with $status; it said:"; cat "$work/game.log"
  exit 1
fi
# A debug run says a skipped message on stderr: the guide's game has none.
if grep -q "skipped" "$work/game.log"; then
  echo "the game skipped a message:"; cat "$work/game.log"
  exit 1
fi
echo "1 passed, 0 failed"
