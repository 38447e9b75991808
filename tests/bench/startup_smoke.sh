# usage: startup_smoke.sh STARTUP_HELPER VEMO STARTUP_BENCH_PY
set -eu
helper=$1 vemo=$2 bench=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$helper" project "$work"
cd "$work"
QT_QPA_PLATFORM=offscreen VEMO_QUIT_WHEN_IDLE=1 ASAN_OPTIONS=detect_leaks=0 \
  XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  /usr/bin/python3 "$bench" 1 "$helper label" "$vemo full.vem"
