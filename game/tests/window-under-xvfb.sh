#!/usr/bin/env bash
# The game program on a real X display: started without words in an empty
# folder under Xvfb, it shows one window "Vantrel Demo" whose picture
# ImageMagick can grab, 800 x 600 (no window manager draws a frame there).
# The demo's scene comes up in it: outside the print area the grab is
# ImageMagick's composite of the demo's pictures, inside it there is ink;
# one click over the window ends the first scene, which quick-saves a
# register (the file starts with the header word 0x8000 and type 1, the
# quick slots' database holds its key and memo), and the second scene loads
# it and prints the register; the game ends with 0. Before the click,
# Alt+Enter leaves the window and its picture as they were, since no window
# manager grants full screen there. Exits 77 (skipped) where Xvfb, xdotool,
# xwininfo, ImageMagick or pngcheck are missing.
# Usage: window-under-xvfb.sh <game program>
set -uo pipefail

game=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-display.sh
. "$here/xvfb-display.sh"
if [ ! -x "$game" ]; then
  echo "no program at $game"
  exit 1
fi
require_tools Xvfb xdotool xwininfo import identify pngcheck timeout convert compare

make_work

start_xvfb

mkdir -p "$work/empty" "$work/runtime" "$work/data"
chmod 700 "$work/runtime"
(
  cd "$work/empty" &&
    exec env SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      LSAN_OPTIONS="suppressions=$here/lsan-outside.supp:print_suppressions=0" \
      XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" HOME="$work" "$game"
) >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Vantrel Demo$' | head -n 1)
if [ -z "$window" ]; then
  echo "no window named Vantrel Demo within 60 s; the program said:"; cat "$work/game.log"
  exit 1
fi
count=$(xdotool search --onlyvisible --name '^Vantrel Demo$' | wc -l)
if [ "$count" != 1 ]; then
  echo "expected one window named Vantrel Demo, found $count"
  exit 1
fi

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

# The scene: the grab against the pictures composed, the print area masked
# (figure at 520,150; print area 40,500 to 759,559), until they agree.
demo=$(dirname "$game")/demo
convert "$demo/background.png" "$demo/figure.png" -geometry +520+150 -composite "$work/expected.png"
convert "$work/expected.png" -fill black -draw 'rectangle 40,500 759,559' "$work/expected-outside.png"
convert "$work/expected.png" -crop 720x60+40+500 +repage "$work/expected-inside.png"
# The line prints character by character, so the grab is taken again until
# the pictures agree outside the print area and ink shows inside it.
outside=
inside=
for _ in $(seq 120); do
  if timeout 30 import -window "$window" "$work/scene.png" 2>/dev/null; then
    convert "$work/scene.png" -fill black -draw 'rectangle 40,500 759,559' "$work/scene-outside.png"
    outside=$(compare -metric AE -fuzz 1% "$work/scene-outside.png" "$work/expected-outside.png" null: 2>&1)
    if [ "$outside" = 0 ]; then
      convert "$work/scene.png" -crop 720x60+40+500 +repage "$work/scene-inside.png"
      inside=$(compare -metric AE -fuzz 1% "$work/scene-inside.png" "$work/expected-inside.png" null: 2>&1)
      [[ "$inside" =~ ^[0-9]+$ ]] && [ "$inside" -ge 200 ] && break
    fi
  fi
  sleep 0.5
done
if [ "$outside" != 0 ]; then
  echo "the scene never showed the demo's pictures ($outside pixels differ outside the print area)"
  exit 1
fi
if ! [[ "$inside" =~ ^[0-9]+$ ]] || [ "$inside" -lt 200 ]; then
  echo "no ink in the print area ($inside pixels differ there)"
  exit 1
fi

# Alt+Enter asks for full screen, which no one grants without a window
# manager: the window keeps its size and place and shows the picture it
# showed, whole and where it was, in every grab after the key (once the
# line has printed, two grabs in a row agree).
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

# A click ends the game, with 0: a click while the line is still printing
# only hurries it, so the player clicks until the game has gone.
for _ in $(seq 60); do
  kill -0 "$game_pid" 2>/dev/null || break
  xdotool mousemove --window "$window" 400 300 click 1 2>/dev/null
  for _ in $(seq 10); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end within 60 s of the click"
  exit 1
fi
wait "$game_pid"
status=$?
game_pid=
if [ "$status" != 0 ]; then
  echo "the game ended with $status; it said:"; cat "$work/game.log"
  exit 1
fi
if ! grep -q "register 7 = 1234" "$work/game.log"; then
  echo "the second scene did not print the register; the program said:"; cat "$work/game.log"
  exit 1
fi
user="$work/data/vantrel/VantrelDemo/userdata"
saved=$(python3 - "$user/q0" "$user/qdb" <<'PY'
import struct, sys
q = open(sys.argv[1], 'rb').read()
d = open(sys.argv[2], 'rb').read()
key, marker, flag, n = struct.unpack_from('<IiII', d, 0)
print(q[:12] == struct.pack('<III', 0x8000, 0, 1), key != 0, d[16:16 + n - 1].decode())
PY
)
if [ "$saved" != "True True Vantrel demo" ]; then
  echo "the quick save is not as written: $saved"
  exit 1
fi
echo "1 passed, 0 failed"
