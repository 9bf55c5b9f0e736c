#!/usr/bin/env bash
# The social posting screen in a real window (Xvfb, no window manager):
# the driver shows the screen with the two posts of the fake service over
# the layout that post-screen-layout.py writes. Outside the print areas the
# grab of its view equals ImageMagick's composition of the layout's PNGs at
# the places the layout gives (no pixel differs by more than 2%), the
# scroll bar as it shows with every post fitting (its disabled track and a
# knob over its whole reach built from the knob picture's pieces); inside
# the print areas of the two posts' blocks there is ink, inside those of
# the two empty blocks none. Then the driver closes the screen and ends
# with 0. Every wait for a picture polls with a generous bound; the
# driver's readiness and its end are waited for as long as they take (the
# test's time-out is their bound). Exits 77 (skipped) where
# Xvfb, xdotool, ImageMagick or pngcheck are missing.
# Usage: post-screen-under-xvfb.sh <post_screen_window program>
set -uo pipefail

driver=$1
web_tests=$(cd "$(dirname "$0")" && pwd)
# The game's scripts hold the display's set-up; "here" is where they find
# their leak suppressions.
here=$(cd "$web_tests/../../game/tests" && pwd)
# shellcheck source=../../game/tests/xvfb-display.sh
. "$here/xvfb-display.sh"
if [ ! -x "$driver" ]; then
  echo "no program at $driver"
  exit 1
fi
driver=$(cd "$(dirname "$driver")" && pwd)/$(basename "$driver")
python=/usr/bin/python3
[ -x "$python" ] || python=python3
require_tools Xvfb xdotool import identify convert compare pngcheck timeout "$python"

make_work
start_xvfb

# The view: 640 x 480 at the window's client corner.
view_size=640x480
export POST_SCREEN_READY="$work/ready" POST_SCREEN_STOP="$work/stop"
# start_game_window starts "$game".
game=$driver
start_game_window

# The driver writes the game folder's path once the screen waits.
if ! wait_for_game test -s "$POST_SCREEN_READY"; then
  echo "the screen never waited for the player; the driver said:"; cat "$work/game.log"
  exit 1
fi
folder=$(head -n 1 "$POST_SCREEN_READY")

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vantrel Post Screen$' | head -n 1)
if [ -z "$window" ]; then
  echo "no window named Vantrel Post Screen within 60 s; the driver said:"; cat "$work/game.log"
  exit 1
fi
# Away from the window, so that no button shows its hover look.
xdotool mousemove 1200 1000 2>/dev/null

# The reference: the layout's pictures (and the knob's tiled middle)
# composed in the screen's order, and the print areas by block.
if ! "$python" "$web_tests/post-screen-layout.py" reference "$folder" >"$work/layout.txt"; then
  echo "the layout in $folder could not be read"
  exit 1
fi
compose=()
texts=
declare -A block_texts=()
while read -r kind a b c d e f g h i; do
  case $kind in
  picture)
    compose+=(\( "$a" -crop "${d}x$e+${f:-0}+${g:-0}" +repage \) -geometry "+$b+$c" -composite)
    ;;
  tile)
    compose+=(\( "$a" -crop "${d}x$e+$b+$c" +repage -write mpr:piece +delete \)
      \( -size "${h}x$i" tile:mpr:piece \) -geometry "+$f+$g" -composite)
    ;;
  text)
    texts+="${texts:+;}$b $c"
    block_texts[$a]+="$b $c;"
    ;;
  esac
done <"$work/layout.txt"
convert -size "$view_size" xc:black "${compose[@]}" -alpha off "$work/expected.png"
# Compared outside the print areas.
outside="$texts"
mask_picture "$work/expected.png" "$outside" "$work/masked.png"

# The grab's view: the window's client corner, the view's size.
grab_view() {
  grab_window "$work/window.png" || return 1
  pngcheck -q "$work/window.png" || return 1
  convert "$work/window.png" -crop "$view_size+0+0" +repage -alpha off "$1"
}
differing=
for _ in $(seq 150); do
  if grab_view "$work/view.png"; then
    differing=$(differing_outside "$work/view.png" "$work/masked.png" "$outside")
    [ "$differing" = 0 ] && break
  fi
  sleep 0.2
done
if [ "$differing" != 0 ]; then
  echo "outside the print areas the view never equalled the layout's pictures ($differing pixels differ)"
  cp "$work/view.png" "${POST_SCREEN_KEEP:-/dev/null}" 2>/dev/null
  exit 1
fi

# The pixels inside a block's print areas that differ from the layout's
# pictures by more than 2%.
ink_in_block() {
  local rectangle x0 y0 x1 y1 geometry count sum=0
  local IFS=';'
  for rectangle in ${block_texts[$1]}; do
    IFS=', ' read -r x0 y0 x1 y1 <<<"$rectangle"
    geometry="$((x1 - x0 + 1))x$((y1 - y0 + 1))+$x0+$y0"
    count=$(convert "$work/view.png" -crop "$geometry" +repage png:- |
      compare -metric AE -fuzz 2% png:- \( "$work/expected.png" -crop "$geometry" +repage \) null: 2>&1)
    [[ "$count" =~ ^[0-9]+$ ]] || { echo "$count"; return; }
    sum=$((sum + count))
  done
  echo "$sum"
}
failed=
for block in 0 1 2 3; do
  ink=$(ink_in_block "$block")
  echo "block $block: $ink pixels of ink in its print areas"
  if ! [[ "$ink" =~ ^[0-9]+$ ]]; then
    echo "block $block: compare said $ink"
    failed=1
  elif [ "$block" -lt 2 ] && [ "$ink" -lt 20 ]; then
    echo "block $block shows a post, but its print areas hold $ink pixels of ink"
    failed=1
  elif [ "$block" -ge 2 ] && [ "$ink" != 0 ]; then
    echo "block $block is empty, but its print areas hold $ink pixels of ink"
    failed=1
  fi
done
if [ -n "$failed" ]; then
  cp "$work/view.png" "${POST_SCREEN_KEEP:-/dev/null}" 2>/dev/null
  exit 1
fi

# The driver closes the screen and ends with 0 (its checks passed).
touch "$POST_SCREEN_STOP"
wait_game_end 120
status=$?
if [ "$status" != 0 ]; then
  echo "the driver ended with $status; it said:"; cat "$work/game.log"
  exit 1
fi
echo "1 passed, 0 failed"
