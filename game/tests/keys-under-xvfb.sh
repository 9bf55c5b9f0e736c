#!/usr/bin/env bash
# The demo's keys and its developer run on a real X display (Xvfb, no
# window manager, keys and clicks through xdotool):
# - in Hana's first line, S shows the save screen: outside the slots' text
#   the grab is the save layout's pictures as ImageMagick composes them at
#   the places the layout file gives (background, slots, labelled page
#   tabs; no mark, there being no save of the player's); Esc closes it;
# - P writes a PNG into the user folder's "shots" equal to a grab of the
#   window;
# - Esc asks the quit question and its "yes" ends the game with 0;
# - "game /E 1" shows the position editor in its one window, its tool
#   panel's buttons drawn in the grab as their pictures' first looks, and
#   Escape ends it and the game with 0.
# Pictures agree when no pixel differs by more than 2%. Every wait polls
# with a generous bound. Exits 77 (skipped) where Xvfb, xdotool,
# ImageMagick or pngcheck are missing.
# Usage: keys-under-xvfb.sh <game program> <folder of the demo's PNG pictures>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-display.sh
. "$here/xvfb-display.sh"
take_game_arguments "$@"
require_tools Xvfb xdotool import identify convert compare pngcheck timeout

make_work
start_xvfb

# The save screen as its layout places its pictures: the background, the
# slots in their first look, the page tabs (the page shown, "1", in its
# third look), and no mark: it stands beside the slot saved last, and
# there is no save of the player's yet. What the screen prints into the
# slots (number, memo, date) is left out of the comparison.
compose_layout "$work/save-expected.png" "$(dirname "$game")/demo/res/c/save.layout.zpw"
save_texts=$texts

start_game_window
find_game_window
rest_pointer

# The title's answer, then S until the save screen shows (S does nothing
# until Hana's first line waits).
answer_title
show_screen "S's save screen" "$work/save-expected.png" "$save_texts" press S
ink_in_every_group "$work/save-expected.png" || exit 1

# Esc closes the screen: the grab is no longer the save screen.
close_screen "the save screen" "$work/save-expected.png" "$save_texts"

# P once the scene holds still (two grabs in a row agree): the shot in
# "shots" is a sound PNG equal to the grab.
steady=
for _ in $(seq 60); do
  grab_window "$work/before-shot.png" || continue
  sleep 0.5
  grab_window "$work/again.png" || continue
  steady=$(compare -metric AE "$work/before-shot.png" "$work/again.png" null: 2>&1)
  [ "$steady" = 0 ] && break
done
if [ "$steady" != 0 ]; then
  echo "the message never held still before P ($steady pixels changed)"
  exit 1
fi
shots="$work/data/vantrel/VantrelDemo/userdata/shots"
# P is pressed again every ten seconds without a shot: on a loaded
# machine the key may go by, and a second shot of the still scene is the
# same picture.
shot=
for round in $(seq 120); do
  [ $((round % 20)) = 1 ] && press P
  shot=$(find "$shots" -name '*.png' 2>/dev/null | head -n 1)
  # Written under another name first: a PNG in the folder is whole.
  [ -n "$shot" ] && break
  sleep 0.5
done
if [ -z "$shot" ]; then
  echo "P wrote no PNG into $shots; the program said:"; cat "$work/game.log"
  exit 1
fi
if ! pngcheck -q "$shot"; then
  echo "the shot $shot is no sound PNG"
  exit 1
fi
size=$(identify -format '%wx%h' "$shot")
differing=$(convert "$shot" -alpha off png:- | compare -metric AE -fuzz 2% png:- "$work/before-shot.png" null: 2>&1)
if [ "$size" != 800x600 ] || [ "$differing" != 0 ]; then
  echo "the shot is $size and differs from the grab in $differing pixels"
  exit 1
fi

# Esc asks the quit question (its question drawn at (200, 210)); its
# "yes" ends the game with 0.
convert "$pictures/dq0.png" -crop 360x80+20+20 +repage -alpha off "$work/question.png"
press Escape
asked=
for _ in $(seq 60); do
  if grab_window "$work/now.png"; then
    differing=$(convert "$work/now.png" -crop 360x80+220+230 +repage png:- |
      compare -metric AE -fuzz 2% png:- "$work/question.png" null: 2>&1)
    [ "$differing" = 0 ] && asked=1 && break
  fi
  sleep 0.5
done
if [ -z "$asked" ]; then
  echo "Esc did not ask the quit question ($differing pixels differ from its picture)"
  exit 1
fi
click_at 310 342
wait_game_end 60
status=$?
if [ "$status" != 0 ]; then
  echo "the quit question's \"yes\" ended the game with $status; it said:"; cat "$work/game.log"
  exit 1
fi

# The developer run: one window, captioned "LAYOUT EDITOR" in the editor
# mode, and in it the position editor's tool panel 140 pixels from the
# right edge, whose buttons are drawn at their places as their pictures'
# first looks (20 x 20, opaque over the half-clear panel): among them 9
# (picture 1019) at (1, 7), 10 (1000) at (25, 7), 24 (save, 1014) at
# (1, 199) and 25 (1015) at (67, 199).
panel_left=660
panel_buttons=("1019 1 7" "1000 25 7" "1014 1 199" "1015 67 199")
for button in "${panel_buttons[@]}"; do
  read -r picture _ <<<"$button"
  convert "$pictures/posit$picture.png" -crop 20x20+0+0 +repage -alpha off "$work/button$picture.png"
done
# The pixels of the last grab that differ from the buttons' pictures.
panel_differing() {
  local button picture x y sum=0 differing
  for button in "${panel_buttons[@]}"; do
    read -r picture x y <<<"$button"
    differing=$(convert "$work/now.png" -crop 20x20+$((panel_left + x))+"$y" +repage -alpha off png:- |
      compare -metric AE -fuzz 2% png:- "$work/button$picture.png" null: 2>&1)
    [[ "$differing" =~ ^[0-9]+$ ]] || { echo "$differing"; return; }
    sum=$((sum + differing))
  done
  echo "$sum"
}
start_game_window /E 1
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^LAYOUT EDITOR$' | head -n 1)
if [ -z "$window" ]; then
  echo "no window named LAYOUT EDITOR within 60 s; the program said:"; cat "$work/game.log"
  exit 1
fi
rest_pointer
differing=
for _ in $(seq 150); do
  if grab_window "$work/now.png"; then
    differing=$(panel_differing)
    [ "$differing" = 0 ] && break
  fi
  sleep 0.2
done
if [ "$differing" != 0 ]; then
  echo "the position editor's tool panel never showed its buttons ($differing pixels differ from their pictures); the program said:"
  cat "$work/game.log"
  exit 1
fi
count=$(xdotool search --onlyvisible --name '^(LAYOUT EDITOR|Vantrel Demo)$' | wc -l)
if [ "$count" != 1 ]; then
  echo "expected the editor's one window, found $count"
  exit 1
fi
# Escape ends the editor, and its scene the game; a key sent before the
# editor waits for input is sent again.
for _ in $(seq 12); do
  press Escape
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break 2
    sleep 0.1
  done
done
wait_game_end 30
status=$?
if [ "$status" != 0 ]; then
  echo "Escape in the position editor ended the game with $status; it said:"; cat "$work/game.log"
  exit 1
fi
echo "1 passed, 0 failed"
