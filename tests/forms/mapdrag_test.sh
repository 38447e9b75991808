#!/usr/bin/env bash
# The scene map's drags through the real editor under openbox on a virtual X display, driven by
# real input (xdotool): from one scene's box to the other's, and to empty space, each way of the
# menu chosen by the keys; what counts is the saved file after each, and after its undo. Exits 77,
# which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: mapdrag_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session "${VEMO_SCREEN:-1280x1024}"
work="$tmp/work"
mkdir -p "$work"
cp "$source_dir/examples/room.bmp" "$work/"
# Scenes 1 and 2 with a picture and no jump: the map stands them side by side, 1 on the left.
printf '%s\r\n' '(Vemo)*' '"Drags"' '""' '""' ' 1 ' '"",""' '"",""' \
  " 1 ,\"$work\",\"room.bmp\"" " 2 ,\"$work\",\"room.bmp\"" \
  ' 9999 ' >"$work/p.vem"
original=$(tr -d '\r' <"$work/p.vem")

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
saved() { tr -d '\r' <"$work/p.vem"; }
save() {
  local before
  before=$(stat -c %.9Y "$work/p.vem")
  xdotool key ctrl+s
  vemo_until eval '[ "$(stat -c %.9Y "$work/p.vem")" != "$before" ]' || fail "Save wrote nothing"
  sleep 0.2
}
# The saved lines of scene n: its picture and its slots, up to the next scene.
scene_lines() {
  saved | awk -v n=" $1 ," 'index($0, n) == 1 { on = 1; print; next }
                           /^ [0-9]+ ,"/ { on = 0 } on && !/^ 9999 / { print }'
}
# Where the boxes and the space below them stand in the map's window: a map of two scenes is
# fitted at its own size and centred, each box 1.5 inches wide, 0.6 inches apart.
place() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$map" | sed -n 's/.*Geometry: //p')
  cx=$((${geometry%x*} / 2))
  cy=$((${geometry#*x} / 2))
}
drag() {  # from X Y to X Y on the map
  xdotool mousemove --window "$map" "$1" "$2" mousedown 1
  for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$map" $(($1 + ($3 - $1) * step / 6)) $(($2 + ($4 - $2) * step / 6))
    sleep 0.05
  done
  xdotool mouseup 1
  sleep 0.4
}
# The way in the menu by the keys: Up from no item chosen takes the last one, so this counts
# from the end: 0 the timer, 1 the entry command, 2 a new zone.
choose() {
  local i
  for i in $(seq 0 "$1"); do xdotool key Up; done
  xdotool key Return
  sleep 0.4
}
undo_to_original() {
  xdotool key ctrl+z
  sleep 0.3
  save
  [ "$(saved)" = "$original" ] || fail "$1: Undo did not give back the file: $(saved)"
  sleep 1  # the map is laid out again, its boxes side by side
}

(cd "$work" && exec "$vemo" "$work/p.vem") >>"$tmp/vemo.log" 2>&1 &
pid=$!
pids+=("$pid")
main=
vemo_until eval 'main=$(vemo_window_of "$pid" "^ｖＥｍｏ"); [ -n "$main" ]' ||
  { echo "FAIL: the editor did not show"; cat "$tmp/vemo.log"; exit 1; }
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null
xdotool key ctrl+m
map=
vemo_until eval 'map=$(vemo_window_of "$pid" "^シナリオマップ"); [ -n "$map" ]' ||
  { echo "FAIL: Ctrl+M showed no map"; cat "$tmp/vemo.log"; exit 1; }
sleep 1
place
left=$((cx - 76)) right=$((cx + 76)) below=$((cy + 150))

# From scene 1 to scene 2, each way of the menu: the slot chosen jumps to 2.
slots=("-1 ," " 0 ," "-11 ,")
lines=('-1 , 1 ,"","", 0 , 0 , 89 , 49 , 2 '   # a new zone with the zone button's rectangle
       ' 0 , 1 ,"","", 0 , 0 , 0 , 0 , 2 '     # the entry command
       '-11 , 1 ,"","", 2 , 0 , 0 , 0 , 2 ')   # the timer, after 3 seconds
for way in 0 1 2; do
  drag "$left" "$cy" "$right" "$cy"
  choose $((2 - way))
  save
  got=$(scene_lines 1 | grep -- "^${slots[way]}")
  [ "$got" = "${lines[way]}" ] ||
    fail "scene to scene, way $way: saved as '$got', expected '${lines[way]}'"
  undo_to_original "scene to scene, way $way"
done

# From scene 2 to empty space: a new scene 3 with the picture chosen in the file dialog, and the
# jump to it, one step: by the entry command, then by a new zone.
jumps=('' ' 0 , 1 ,"","", 0 , 0 , 0 , 0 , 3 ' '-1 , 1 ,"","", 0 , 0 , 89 , 49 , 3 ')
for up in 1 2; do
  drag "$right" "$cy" "$cx" "$below"
  choose "$up"
  dialog=
  vemo_until eval 'dialog=$(vemo_window_of "$pid" "^シーン 3の背景のピクチャー"); [ -n "$dialog" ]' ||
    fail "empty space, way $up: no file dialog for scene 3"
  sleep 0.3
  xdotool type --delay 20 "room.bmp"
  xdotool key Return
  vemo_until eval '[ -z "$(vemo_window_of "$pid" "^シーン 3の背景のピクチャー")" ]' ||
    fail "empty space, way $up: the file dialog stayed"
  sleep 0.3
  save
  [ "$(scene_lines 3)" = " 3 ,\"$work\",\"room.bmp\"" ] ||
    fail "empty space, way $up: scene 3 saved as '$(scene_lines 3)'"
  got=$(scene_lines 2 | grep -v '^ 2 ,')
  [ "$got" = "${jumps[up]}" ] || fail "empty space, way $up: the jump saved as '$got'"
  undo_to_original "empty space, way $up"
done

if [ "$failures" -ne 0 ]; then
  echo "--- editor output:"
  cat "$tmp/vemo.log"
  exit 1
fi
echo "map drags: all passed"
exit 0
