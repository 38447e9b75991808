#!/usr/bin/env bash
# The keyboard and the wheel through the real editor under a window manager (openbox), driven by
# real input (xdotool): the main window keeps the keyboard after Open, the recent files, the
# condition, zone and zone-button choices and a recovery copy brought back; a wheel notch over a
# list without the keyboard, and arrows over the command list, leave the saved file as it was.
# Exits 77, which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: keyboard_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session
work="$tmp/work"
mkdir -p "$work"
cp "$source_dir"/examples/* "$work/"
ulimit -c 0

failures=0
fail() {
  echo "FAIL [$case]: $*"
  failures=$((failures + 1))
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
main_active() { [[ "$(active_name)" == ｖＥｍｏ* ]]; }
other_active() { ! main_active && [ -n "$(active_name)" ]; }
keys() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
# The window manager's active window is the main window, and stays it a while.
expect_main() {
  sleep 0.5
  vemo_until main_active || { fail "active: $(active_name), not the main window"; return 1; }
  sleep 0.5
  main_active || fail "the main window lost the keyboard to $(active_name)"
}
start() {
  (cd "$work" && exec "$vemo" "$@") >>"$tmp/vemo.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  vemo_until eval 'main=$(xdotool search --all --onlyvisible --pid "$pid" --name "^ｖＥｍｏ" | head -n 1)
               [ -n "$main" ]' || { fail "the main window did not show"; return 1; }
  # Start-up is over once the picture window stands beside it.
  vemo_until eval '[ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name "^シーン" 2>/dev/null)" ]' ||
    [ "$#" -eq 0 ] || fail "no picture window"
}
stop() {
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
# Window pixels of the main window: the client area starts below the 22-pixel menu bar.
at() { xdotool mousemove --window "$main" "$1" "$2"; sleep 0.2; }
click() { at "$1" "$2"; xdotool click 1; sleep 0.3; }

case="start-up"
start sample.vem
expect_main
keys ctrl+s
cp "$work/sample.vem" "$tmp/saved.vem"

case="wheel over the command list"
at 40 330
xdotool click 5 click 5 click 4
sleep 0.3
keys ctrl+s
cmp -s "$work/sample.vem" "$tmp/saved.vem" || fail "the saved file changed"

case="Tab, Down, Up over the command list"
click 30 168          # 入ったとき, which takes the keyboard
keys shift+Tab        # back to the command list
keys Down Up
keys ctrl+s
cmp -s "$work/sample.vem" "$tmp/saved.vem" || fail "the saved file changed"
expect_main

case="クリックしたとき by an arrow"
click 30 168
keys Down
expect_main
case="a zone by the arrows"
keys shift+Tab shift+Tab Down Down Down   # past the command list to ゾーン 4, which has no rectangle
expect_main
case="ゾーンの設定"
click 194 276
expect_main
keys ctrl+s
grep -q -- '^-4 , 1 ,"","", 0 , 0 , 89 , 49 , 1 ' "$work/sample.vem" ||
  fail "zone 4 was not set: $(grep -a -- '^-' "$work/sample.vem" | head -n 5 | tr '\r\n' '  ')"

case="Ctrl+O and Enter"
keys ctrl+o
vemo_until other_active || fail "no open dialog"
keys End shift+Home
xdotool type --delay 50 sample.vem
keys Return
expect_main

case="a recent file"
keys alt+f
keys r
keys 1
expect_main
stop

case="Yes to the recovery question"
start
expect_main
# A picture from the file dialog of the edit menu, by the keys.
keys alt+e p
vemo_until other_active || fail "no file dialog"
xdotool type --delay 50 title.bmp
keys Return
expect_main
vemo_until eval '[ -n "$(find "$XDG_STATE_HOME" -name "*.vem" 2>/dev/null)" ]' || fail "no recovery copy"
stop
start
vemo_until other_active || fail "no question"
keys Return
expect_main
stop

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  cat "$tmp/vemo.log"
  exit 1
fi
echo "all passed"
