#!/usr/bin/env bash
# The demo's system screens on a real X display (Xvfb, no window manager,
# keys and clicks through xdotool), each grab compared with the screen as
# ImageMagick composes it from the PNGs its pictures were made from, at the
# places its layout file gives (layout-picture.py reads them):
# - the window's small menu button (its client area's top-left 16 x 16,
#   there once the pointer rests on it): resting on it 1.5 s and clicking
#   shows the window's menu, a window of its own; Escape (or a click
#   beside it) takes it away;
# - in Hana's first line, the right button shows the system menu over the
#   room and Hana; Esc closes it;
# - L shows the load screen's first page (its tab "1" shown, no mark:
#   there is no save of the player's yet), ink printed into each slot; Esc
#   closes it;
# - C shows the configuration screen: a click on each slider's track at
#   its left end puts the knob there, and the screen is then its
#   background, the knobs at the left ends, the window mode chosen and the
#   close button; a click on its close button ("とじる") closes it;
# - at Hana's question, B shows the backlog of her two lines, ink in each
#   block's name and message, and the third block empty, without a voice
#   button; Esc closes it;
# - played on to Hana's last line (the question answered "いいえ"), B
#   shows the backlog of the three lines before it, ink in each block's
#   name and message; a click on its close button ("とじる") closes it;
# - the menu's "ギャラリー" shows the gallery's page, the room's thumbnail
#   open and Hana-at-the-window's locked; a click on the room's thumbnail
#   shows its picture over the whole screen, and a click on its return
#   button ("もどる") closes the picture and shows the page again.
# Outside the areas a screen prints into, no pixel may differ by more than
# 2%. Every wait polls the grab with a generous bound. Exits 77 (skipped)
# where Xvfb, xdotool or ImageMagick are missing.
# Usage: screens-under-xvfb.sh <game program> <folder of the demo's PNG pictures>
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=xvfb-display.sh
. "$here/xvfb-display.sh"
take_game_arguments "$@"
pictures=$(cd "$pictures" && pwd)
require_tools Xvfb xdotool xwininfo import identify convert compare timeout
# The layouts as the game reads them, and the script that lays out the
# gallery's page.
layouts=$(dirname "$game")/demo/res/c
gallery_script=$here/../../examples/demo/kbq/common.txt

make_work
start_xvfb

# Waits until the window holds still (two grabs in a row agree; the last
# in "$work/last.png"): a screen closed may still be fading.
hold_still() {
  grab_window "$work/last.png"
  for _ in $(seq 150); do
    sleep 0.3
    grab_window "$work/after.png" || continue
    [ "$(compare -metric AE "$work/last.png" "$work/after.png" null: 2>&1)" = 0 ] && return 0
    cp "$work/after.png" "$work/last.png"
  done
  echo "the window never held still before $1"
  exit 1
}

# Runs the command given, which plays the story on, and waits until the
# window shows something else and holds still (two grabs in a row agree).
# The game lets a click or key go by while a line has just come up (its
# voice still speaking): the command is sent again while nothing changes.
play_on() {
  local what=$1 changed='' round
  shift
  hold_still "$what"
  cp "$work/last.png" "$work/before.png"
  for round in $(seq 150); do
    [ -z "$changed" ] && [ $((round % 15)) = 1 ] && "$@"
    sleep 0.3
    grab_window "$work/after.png" || continue
    if [ -z "$changed" ]; then
      [ "$(compare -metric AE -fuzz 2% "$work/before.png" "$work/after.png" null: 2>&1)" != 0 ] && changed=1
      cp "$work/after.png" "$work/last.png"
      continue
    fi
    [ "$(compare -metric AE "$work/last.png" "$work/after.png" null: 2>&1)" = 0 ] && return 0
    cp "$work/after.png" "$work/last.png"
  done
  echo "$what did not play the story on"
  exit 1
}

# The box ("WxH+X+Y") of the pixels of Hana's face colour in a picture.
face_box() {
  convert "$1" -alpha off -fill black +opaque "rgb(250,225,205)" -format '%@' info: 2>/dev/null
}

start_game_window
find_game_window
rest_pointer

# The window's menu: a window without a name on the screen (the game's
# windows and boxes have names); empty when there is none.
menu_window() {
  local _ listing
  for _ in 1 2 3 4 5; do
    listing=$(xwininfo -root -children 2>/dev/null) && break
    sleep 0.2
  done
  awk '/^ +0x/ && /\(has no name\)/ { print $1; exit }' <<<"$listing"
}
# The window's menu from its menu button: the pointer rests on the button,
# then clicks; the menu shows. Escape takes it away again.
menu=
for _ in 1 2 3; do
  xdotool mousemove --window "$window" 4 4 2>/dev/null
  sleep 1.5
  xdotool click 1 2>/dev/null
  for _ in $(seq 50); do
    menu=$(menu_window)
    [ -n "$menu" ] && break 2
    sleep 0.2
  done
done
if [ -z "$menu" ]; then
  echo "resting on the window's menu button and clicking showed no menu"
  exit 1
fi
# Escape once (sent again it would reach the title, whose Esc asks the
# quit question), then, if the menu stays, a click beside it (on the
# title's picture, away from its answer), which ends a menu as well.
menu_gone() {
  local _
  for _ in $(seq 50); do
    [ -z "$(menu_window)" ] && return 0
    sleep 0.2
  done
  return 1
}
# The menu's end within the double-click time of its opening, the pointer
# still on the button, counts as a double click on the button (which
# closes the window): Escape comes a second after the menu shows.
sleep 1
xdotool key Escape 2>/dev/null
menu_gone || { click_at 700 100; menu_gone; }
if [ -n "$(menu_window)" ]; then
  echo "neither Escape nor a click beside it took the window's menu away"
  exit 1
fi
rest_pointer

answer_title

# The scene under the menu: the room, and Hana where the story stands her,
# found by her face in the window once she is in.
read -r _ _ face_x face_y <<<"$(face_box "$pictures/hana.png" | tr 'x+' '  ')"
hana_at=
for _ in $(seq 150); do
  if grab_window "$work/now.png"; then
    read -r w _ x y <<<"$(face_box "$work/now.png" | tr 'x+' '  ')"
    [ "${w:-0}" -gt 0 ] && hana_at="$((x - face_x)),$((y - face_y))" && break
  fi
  sleep 0.2
done
if [ -z "$hana_at" ]; then
  echo "Hana never came in"
  exit 1
fi
scene=(--under "room.png@0,0" --under "hana.png@$hana_at")

# The system menu over the room and Hana (the message window hidden): the
# right button away from the window and the panel.
compose_layout "$work/menu.png" "$layouts/menu.layout.zpw" "${scene[@]}"
show_screen "the right button's system menu" "$work/menu.png" "$texts" click_at 60 140 3
close_screen "the system menu" "$work/menu.png" "$texts"

# The load screen's first page: no save of the player's yet, each slot
# printing its number.
compose_layout "$work/load.png" "$layouts/load.layout.zpw"
show_screen "L's load screen" "$work/load.png" "$texts" press L
ink_in_every_group "$work/load.png" || exit 1
close_screen "the load screen" "$work/load.png" "$texts"

# The configuration screen: first shown with the sliders' tracks left out
# (the knobs stand at the settings the game starts with), then each
# slider clicked at its left end.
# The game shows in a window: its button, item 30, shows its chosen
# (third) look.
compose_layout "$work/settings.png" "$layouts/settings.layout.zpw" --look 30=2
tracks=$(awk 'NF == 4 { printf "%s%d,%d %d,%d", sep, $1, $2, $1 + $3 - 1, $2 + $4 - 1; sep = ";" }' <<<"$layout_sliders")
show_screen "C's configuration screen" "$work/settings.png" "$tracks" press C
# Clicks at the left ends (again while a knob stays away: a click there
# twice changes nothing).
click_left_ends() {
  local x y w h
  while read -r x y w h; do
    [ -n "$x" ] && click_at "$x" $((y + h / 2))
  done <<<"$layout_sliders"
}
show_screen "the configuration screen's knobs at their sliders' left ends" "$work/settings.png" "" click_left_ends
# The close button, 120 x 44 at (590, 506).
close_screen_by_click "the configuration screen" "$work/settings.png" "" 650 528

# On to the question by the keys: Hana's second line, then her question.
play_on "Return in the first line" press Return
play_on "Return in the second line" press Return

# The backlog at the question: both lines, the one just read too, each in
# a block with her name and its voice button; the third block empty,
# without a button.
compose_layout "$work/backlog.png" "$layouts/backlog.layout.zpw" --messages 2
show_screen "B's backlog at the question" "$work/backlog.png" "$texts" press B
ink_in_every_group "$work/backlog.png" || exit 1
close_screen "the backlog" "$work/backlog.png" "$texts"

# On to Hana's last line: the question answered "いいえ" (its key), the
# line of that answer, the last line.
play_on "the question's key 2" press 2
play_on "Return in the answer's line" press Return

# The backlog: the three lines before the last, each in a block with her
# name and its voice button; nothing to scroll.
compose_layout "$work/backlog.png" "$layouts/backlog.layout.zpw" --messages 3
show_screen "B's backlog" "$work/backlog.png" "$texts" press B
ink_in_every_group "$work/backlog.png" || exit 1
# The close button, 120 x 44 at (590, 546).
close_screen_by_click "the backlog" "$work/backlog.png" "$texts" 650 568

# The gallery from the menu's "ギャラリー" (the button that runs its
# block): its page, the room's entry open and Hana-at-the-window's, not
# seen on this road, locked (its third look).
compose_layout "$work/menu.png" "$layouts/menu.layout.zpw" "${scene[@]}"
read -r gx gy gw gh <<<"$(layout_item_of_action 56)"
if [ -z "$gx" ]; then
  echo "the menu has no button that calls the gallery"
  exit 1
fi
show_screen "the right button's system menu" "$work/menu.png" "" click_at 60 140 3
compose_layout "$work/gallery.png" "$layouts/gallery.layout.zpw" --script "$gallery_script" --look 11=2
# The button is clicked again only while the menu still shows: on the
# page the click would land on the first thumbnail.
gallery_texts=$texts
click_gallery() {
  mask_picture "$work/menu.png" "" "$work/masked.png"
  grab_window "$work/now.png" &&
    [ "$(differing_outside "$work/now.png" "$work/masked.png" "")" = 0 ] &&
    click_at $((gx + gw / 2)) $((gy + gh / 2))
  return 0
}
show_screen "the menu's gallery" "$work/gallery.png" "$gallery_texts" click_gallery
# The room's entry (its thumbnail 240 x 180 at (120, 200)), clicked once:
# its picture over the whole screen, the return button (100 x 44 at
# (690, 546)) left out of the comparison; the button takes the page back.
click_at 240 290
if ! wait_for_picture "$pictures/room.png" "690,546 789,589" 150; then
  echo "the room's entry did not show its picture ($differing pixels differ)"
  exit 1
fi
cp "$pictures/room.png" "$work/entry.png"
close_screen_by_click "the gallery's picture" "$work/entry.png" "690,546 789,589" 740 568
if ! wait_for_picture "$work/gallery.png" "$gallery_texts" 150; then
  echo "the gallery's page did not come back after the return button ($differing pixels differ)"
  exit 1
fi
echo "1 passed, 0 failed"
