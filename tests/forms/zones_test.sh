#!/usr/bin/env bash
# Zones by the keyboard and drawn with Ctrl+drag, through the real editor under openbox on a
# virtual X display, driven by real input (xdotool); what counts is the rectangle in the saved
# file. Exits 77, which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: zones_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session "${VEMO_SCREEN:-1280x1024}"
work="$tmp/work"
mkdir -p "$work"
cp "$source_dir/examples/room.bmp" "$work/"   # 240 x 180 pixels
# Scene 1 with that picture and zone 1 at pixels 20, 20 to 100, 60.
printf '%s\r\n' '(Vemo)*' '"Zones"' '""' '""' ' 1 ' '"",""' '"",""' \
  " 1 ,\"$work\",\"room.bmp\"" \
  ' 0 , 0 ,"","", 0 , 0 , 0 , 0 , 1 ' \
  '-1 , 1 ,"","", 20 , 20 , 100 , 60 , 1 ' \
  ' 9999 ' >"$work/p.vem"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# The saved line of zone slot n (1 to 9).
zone_line() { tr -d '\r' <"$work/p.vem" | grep -- "^-$1 ," ; }
save() {
  local before
  before=$(stat -c %.9Y "$work/p.vem")
  xdotool mousemove --window "$main" 84 34 click 1   # 保存
  vemo_until eval '[ "$(stat -c %.9Y "$work/p.vem")" != "$before" ]' || fail "Save wrote nothing"
  sleep 0.2
}
expect_zone() {
  local got
  got=$(zone_line "$1")
  [ "$got" = "$2" ] || fail "$3: zone $1 saved as '$got', expected '$2'"
}

(cd "$work" && exec "$vemo" "$work/p.vem") >>"$tmp/vemo.log" 2>&1 &
pid=$!
pids+=("$pid")
main= picture=
vemo_until eval 'main=$(vemo_window_of "$pid" "^ｖＥｍｏ"); picture=$(vemo_window_of "$pid" "^シーン 1")
             [ -n "$main" ] && [ -n "$picture" ]' || { echo "FAIL: the editor did not show"; cat "$tmp/vemo.log"; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 30 194 click 1     # クリックしたとき: zone 1
sleep 0.3

# A click beside the zone gives the picture window the keyboard and moves nothing.
xdotool mousemove --window "$picture" 200 150 click 1
vemo_until active_is "$picture" || fail "a click did not give the picture window the keyboard"
xdotool key Right Right shift+Down ctrl+Right ctrl+shift+Down Left
sleep 0.3
xdotool key Escape
vemo_until active_is "$main" || fail "Esc did not give the keyboard back to the main window"
# F6 there and back.
xdotool key F6
vemo_until active_is "$picture" || fail "F6 did not give the picture window the keyboard"
xdotool key F6
vemo_until active_is "$main" || fail "F6 did not give the keyboard back"
save
expect_zone 1 '-1 , 1 ,"","", 21 , 30 , 102 , 80 , 1 ' "after the nudges"

# The run of nudges is one step.
xdotool key ctrl+z
sleep 0.3
save
expect_zone 1 '-1 , 1 ,"","", 20 , 20 , 100 , 60 , 1 ' "after one Undo"
xdotool key ctrl+y
sleep 0.3

# Ctrl+drag: a new zone in the first free slot.
xdotool mousemove --window "$picture" 120 100 keydown ctrl mousedown 1
for step in 5 10 20 30 40; do
  xdotool mousemove --window "$picture" $((120 + step)) $((100 + step * 3 / 4))
  sleep 0.05
done
xdotool mouseup 1 keyup ctrl
sleep 0.3
save
expect_zone 1 '-1 , 1 ,"","", 21 , 30 , 102 , 80 , 1 ' "zone 1 after the drawing"
expect_zone 2 '-2 , 1 ,"","", 120 , 100 , 160 , 130 , 1 ' "the drawn zone"

if [ "$failures" -ne 0 ]; then
  echo "--- editor output:"
  cat "$tmp/vemo.log"
  exit 1
fi
echo "zones: all passed"
exit 0
