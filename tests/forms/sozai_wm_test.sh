#!/usr/bin/env bash
# The materials window of the real editor under openbox on a virtual X display, driven by the
# keys alone (xdotool): it starts on the project's folder, a bitmap saved into that folder while
# it is open is in its cells within a second, End and Enter give it to scene 1, and Save writes
# it; the folder is kept in the settings for the next run.
# Exits 77, which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: sozai_wm_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session
mkdir -p "$tmp/elsewhere" "$tmp/project"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }

# A bitmap of one red pixel, 24 bits.
one_pixel_bitmap() {
  printf 'BM\x3a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00'
  printf '\x01\x00\x00\x00\x01\x00\x18\x00\x00\x00\x00\x00\x04\x00\x00\x00\x13\x0b\x00\x00'
  printf '\x13\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00'
}

project=$tmp/project
cp "$source_dir"/examples/* "$project/"
# Started from another folder: the window must start on the project's, not this one.
(cd "$tmp/elsewhere" && exec "$vemo" "$project/sample.vem") >>"$tmp/vemo.log" 2>&1 &
pid=$!
pids+=("$pid")
main=
vemo_until eval 'main=$(vemo_window_of "$pid" "^ｖＥｍｏ")
             [ -n "$main" ]' || { fail "the main window did not show"; cat "$tmp/vemo.log"; exit 1; }
sleep 0.5
xdotool mousemove --window "$main" 196 34 click 1   # 素材
sozai=
vemo_until eval 'sozai=$(vemo_window_of "$pid" "^そざい$")
             [ -n "$sozai" ]' || { fail "the materials window did not show"; exit 1; }
xdotool windowactivate --sync "$sozai" 2>/dev/null
vemo_until active_is "$sozai" || fail "the materials window is not active"
sleep 0.5
xdotool key Tab                                      # フォルダ指定 -> the chosen cell

# Saved by another program while the window stays active: nothing but the folder tells it.
one_pixel_bitmap >"$project/zz.bmp.part"
mv "$project/zz.bmp.part" "$project/zz.bmp"
sleep 1
xdotool key End Return
sleep 0.5

before=$(stat -c %.9Y "$project/sample.vem")
xdotool mousemove --window "$main" 84 34 click 1    # 保存
vemo_until eval '[ "$(stat -c %.9Y "$project/sample.vem")" != "$before" ]' || fail "Save wrote nothing"
picture_line=$(iconv -f CP932 -t UTF-8 "$project/sample.vem" | tr -d '\r' | sed -n '8p')
[ "$picture_line" = " 1 ,\"$project\",\"zz.bmp\"" ] ||
  fail "scene 1's picture is not the new bitmap of the project's folder: $picture_line"

grep -q "^\[materials\]" "$XDG_CONFIG_HOME/vemo/vemo.conf" 2>/dev/null &&
  grep -q "^folder=.*project" "$XDG_CONFIG_HOME/vemo/vemo.conf" ||
  fail "the folder is not kept for the next run: $(cat "$XDG_CONFIG_HOME/vemo/vemo.conf" 2>&1)"

kill "$pid" 2>/dev/null
if [ $failures -ne 0 ]; then
  echo "--- editor log"
  cat "$tmp/vemo.log"
  exit 1
fi
echo "passed"
