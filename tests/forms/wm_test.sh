#!/usr/bin/env bash
# Runs the window placement tests on a virtual X display, under a window manager (openbox) or
# without one. Exits 77, which ctest counts as skipped, when Xvfb or openbox is missing.
# Usage: [VEMO_SCREEN=WIDTHxHEIGHT] wm_test.sh openbox|none TEST_BINARY [TEST_ARGUMENTS...]
set -u
mode=$1
binary=$2
shift 2
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (package xvfb)"; exit 77; }
if [ "$mode" = openbox ] && ! command -v openbox >/dev/null; then
  echo "skipped: openbox is not installed (package openbox)"
  exit 77
fi

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the given descriptor.
Xvfb -displayfd 3 -screen 0 "${VEMO_SCREEN:-1280x1024}x24" -dpi 96 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/display" ] && break; sleep 0.05; done
[ -s "$tmp/display" ] || { echo "Xvfb did not start:"; cat "$tmp/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n 1 "$tmp/display")"

if [ "$mode" = openbox ]; then
  # The windows must be mapped after the window manager runs, or it adopts them as they stand.
  openbox --sm-disable --startup "touch $tmp/ready" 2>"$tmp/openbox.log" &
  pids+=($!)
  for _ in $(seq 200); do [ -e "$tmp/ready" ] && break; sleep 0.05; done
  [ -e "$tmp/ready" ] || { echo "openbox did not start:"; cat "$tmp/openbox.log"; exit 1; }
  export VEMO_EXPECT_FRAMES=1
fi

# The system's D-Bus library, which the X platform plugin loads, keeps a buffer to the end.
echo "leak:libdbus-1.so" >"$tmp/lsan.supp"
export LSAN_OPTIONS="suppressions=$tmp/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=xcb
"$binary" "$@"
