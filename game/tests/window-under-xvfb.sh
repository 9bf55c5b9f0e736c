#!/usr/bin/env bash
# The game program on a real X display: started without words in an empty
# folder under Xvfb, it shows one window "Vantrel Demo" whose picture
# ImageMagick can grab, 800 x 600 (no window manager draws a frame there).
# The demo's title comes up in it: outside the title's question the grab
# is the title picture. Alt+Enter leaves the window and its picture as they
# were, since no window manager grants full screen there. Clicks through
# xdotool then play the demo to its end (TERMINATE): the game ends with 0
# and its blocks saved themselves. Before that, the window shows its picture
# again after another window covered it and went, and after an unmap and a
# map. Exits 77 (skipped) where Xvfb, xdotool, xwininfo, ImageMagick or
# pngcheck are missing.
# Usage: window-under-xvfb.sh <game program> <folder of the demo's PNG pictures>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-display.sh
. "$here/xvfb-display.sh"
take_game_arguments "$@"
require_tools Xvfb xdotool xwininfo import identify pngcheck timeout convert compare display

make_work

start_xvfb

start_game_window
find_game_window

# The program settles its layout once the window shows (it nudges the
# width by one pixel and back), so the grab is taken until the size holds.
picture="$work/window.png"
size=
for _ in $(seq 60); do
  if ! timeout 60 import -window "$window" "$picture"; then
    echo "import could not grab window $window"
    exit 1
  fi
  if ! pngcheck -q "$picture"; then
    echo "the grabbed picture is no sound PNG"
    exit 1
  fi
  size=$(identify -format '%wx%h' "$picture")
  [ "$size" = 800x600 ] && break
  sleep 0.5
done
if [ "$size" != 800x600 ]; then
  echo "the window shows $size, expected 800x600"
  exit 1
fi

# The title: the grab against the title picture (the PNG the demo's title
# picture was made from), the title's question (200,380 to 599,587) masked,
# until they agree.
convert "$pictures/title.png" -fill black -draw 'rectangle 200,380 599,587' "$work/expected-outside.png"
outside=
for _ in $(seq 120); do
  if timeout 30 import -window "$window" "$work/scene.png" 2>/dev/null; then
    convert "$work/scene.png" -fill black -draw 'rectangle 200,380 599,587' "$work/scene-outside.png"
    outside=$(compare -metric AE -fuzz 1% "$work/scene-outside.png" "$work/expected-outside.png" null: 2>&1)
    [ "$outside" = 0 ] && break
  fi
  sleep 0.5
done
if [ "$outside" != 0 ]; then
  echo "the title never showed the demo's title picture ($outside pixels differ outside the question)"
  exit 1
fi

# Alt+Enter asks for full screen, which no one grants without a window
# manager: the window keeps its size and place and shows the picture it
# showed, whole and where it was, in every grab after the key (once the
# title holds still, two grabs in a row agree).
before="$work/before-key.png"
steady=
for _ in $(seq 60); do
  timeout 30 import -window "$window" "$before" 2>/dev/null || continue
  sleep 0.5
  timeout 30 import -window "$window" "$work/again.png" 2>/dev/null || continue
  steady=$(compare -metric AE "$before" "$work/again.png" null: 2>&1)
  [ "$steady" = 0 ] && break
done
if [ "$steady" != 0 ]; then
  echo "the scene never held still before Alt+Enter ($steady pixels changed)"
  exit 1
fi
placed_before=$(xwininfo -id "$window" | grep -E 'Absolute|Width|Height')
xdotool windowfocus --sync "$window" 2>/dev/null
xdotool key alt+Return
for grab in $(seq 8); do
  sleep 0.5
  if ! timeout 30 import -window "$window" "$work/after-key.png"; then
    echo "import could not grab window $window after Alt+Enter"
    exit 1
  fi
  size=$(identify -format '%wx%h' "$work/after-key.png")
  changed=$(compare -metric AE "$before" "$work/after-key.png" null: 2>&1)
  if [ "$size" != 800x600 ] || [ "$changed" != 0 ]; then
    echo "grab $grab after Alt+Enter: $size, $changed pixels differ from the picture before the key"
    exit 1
  fi
done
placed_after=$(xwininfo -id "$window" | grep -E 'Absolute|Width|Height')
if [ "$placed_after" != "$placed_before" ]; then
  echo "Alt+Enter moved or sized the window:"; echo "$placed_before"; echo "$placed_after"
  exit 1
fi

# An expose shows the whole picture again, once the scene holds still: when
# another window that covered part of the game's goes, and when the game's
# window is unmapped and mapped again (without a window manager the game
# hears of the map only as an expose). Every grab taken afterwards, as soon
# as it agrees or within a bound, is the picture before.
shows_before() {
  local _ differing
  for _ in $(seq 50); do
    if timeout 30 import -window "$window" "$work/exposed.png" 2>/dev/null; then
      differing=$(compare -metric AE "$before" "$work/exposed.png" null: 2>&1)
      [ "$differing" = 0 ] && return 0
    fi
    sleep 0.2
  done
  echo "$1: $differing pixels differ from the picture before"
  return 1
}
convert -size 300x200 xc:red "$work/cover.png"
display -title cover-window -geometry +100+100 "$work/cover.png" &
cover_pid=$!
if ! timeout 60 xdotool search --sync --onlyvisible --name '^cover-window$' >/dev/null; then
  echo "the covering window did not show"
  exit 1
fi
kill "$cover_pid"; wait "$cover_pid" 2>/dev/null
shows_before "after a window over it went" || exit 1
xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
shows_before "after an unmap and a map" || exit 1

# Clicks play the demo to its end, with 0: the title's answer (400,428),
# the second answer of each question in the chapter (400,274: "いいえ",
# then "おわる"), and a click on each message (a new spot each time: two
# clicks on one spot make a double click). Each of the three places does
# nothing where the others are meant, so the player goes round them.
if ! click_until_game_ends "400 428" "400 274" "600 520" "612 530" "624 540"; then
  echo "the clicks did not bring the game to its end within 120 clicks"
  exit 1
fi
wait_game_end
status=$?
if [ "$status" != 0 ]; then
  echo "the game ended with $status; it said:"; cat "$work/game.log"
  exit 1
fi
# Every block saved itself: the chapter's blocks in automatic slots 0 to 2.
user="$work/data/vantrel/VantrelDemo/userdata"
for slot in a0 a1 a2; do
  if [ ! -s "$user/$slot" ]; then
    echo "no automatic save $slot; the program said:"; cat "$work/game.log"
    exit 1
  fi
done
echo "1 passed, 0 failed"
