#!/usr/bin/env bash
# The real editor in English (VEMO_LANG=en) under a window manager: the main window's title, and
# the File menu, whose Open and Save As items, reached by their access keys, lead to the file
# dialog under its English captions. The menu's own texts are not seen from outside the process
# (a popup's window has no name): WindowLanguage.* (forms_en_tests) reads each item offscreen.
# Exits 77, which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: english_test.sh VEMO_BINARY
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session
export SDL_AUDIODRIVER=dummy VEMO_LANG=en
work="$tmp/work"
mkdir -p "$work"
ulimit -c 0

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() { [[ "$(active_name)" == "$1" ]]; }
expect_active() {
  vemo_until active_is "$1" || fail "active: '$(active_name)', not '$1'"
}
# The File menu by its access key, then its item by the item's: the dialog that comes shows
# both were found.
file_item() {
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key "$1"
}

(cd "$work" && exec "$vemo") >>"$tmp/vemo.log" 2>&1 &
pid=$!
pids+=("$pid")
vemo_until eval '[ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name "^Vemo$" 2>/dev/null)" ]' ||
  { echo "FAIL: no main window titled Vemo"; cat "$tmp/vemo.log"; exit 1; }
expect_active 'Vemo'
sleep 0.5

file_item o                       # &File > &Open...
expect_active 'Open File'
xdotool key Escape
expect_active 'Vemo'
sleep 0.5

file_item a                       # &File > Save &As...
expect_active 'Save File'
xdotool key Escape
expect_active 'Vemo'
sleep 0.5

if [ "$failures" -ne 0 ]; then
  cat "$tmp/vemo.log"
  exit 1
fi
echo "the title and the File menu are in English"
