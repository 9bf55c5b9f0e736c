#!/bin/sh
# Builds the hello game of docs/making-a-game.md into its folder: its
# settings, its script assembled by kbqtool with the game's key, and its
# pictures turned from PNG into GYU pictures by gyuconv.
# Usage: examples/hello/build.sh BUILD PICTURES GAME
#   BUILD     where the program was built (build/run by tools/run)
#   PICTURES  the folder of the PNG pictures (make-pictures.py draws them)
#   GAME      the game's folder, made when it is missing
set -eu
here=$(dirname "$0")
build=$1
pictures=$2
game=$3

mkdir -p "$game/kbq" "$game/res/g/ev/03" "$game/res/g/sy"
cp "$here/Vantrel.ini" "$game/Vantrel.ini"
# The script, enciphered with the game's scenario key, which the program's
# key picture and the game's Vantrel.ini make.
"$build/tools/kbqtool/kbqtool" asm --ini "$game/Vantrel.ini" --picture "$build/game/keys/key152.bmp" \
  "$here/kbq/start.txt" "$game/kbq/start.kbq"
# Picture 300, the title, and the question's frame and answer button.
"$build/tools/gyuconv/gyuconv" "$pictures/title.png" "$game/res/g/ev/03/0300.gyu"
"$build/tools/gyuconv/gyuconv" "$pictures/qframe.png" "$game/res/g/sy/qframe.gyu"
"$build/tools/gyuconv/gyuconv" "$pictures/qpanel.png" "$game/res/g/sy/qpanel.gyu"
