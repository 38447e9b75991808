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

source "$(dirname "$0")/../support/xvfb.sh"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  vemo_stop_xvfb
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

vemo_start_xvfb "$tmp" "${VEMO_SCREEN:-1280x1024}" || exit 1

if [ "$mode" = openbox ]; then
  # The windows must be mapped after the window manager runs, or it adopts them as they stand.
  openbox --sm-disable --startup "touch $tmp/ready" 2>"$tmp/openbox.log" &
  pids+=($!)
  for _ in $(seq 200); do [ -e "$tmp/ready" ] && break; sleep 0.05; done
  [ -e "$tmp/ready" ] || { echo "openbox did not start:"; cat "$tmp/openbox.log"; exit 1; }
  export VEMO_EXPECT_FRAMES=1
fi

export HOME="$tmp" XDG_RUNTIME_DIR="$tmp" QT_QPA_PLATFORM=xcb
"$binary" "$@"
