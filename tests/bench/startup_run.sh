# The start-up timing of tools/bench, and with RUNS 1 its smoke test: the full project made in a
# folder of its own, then the label, the empty window and the editor on it, timed in turn; the
# editor also in Japanese and in English, each through env so that both pay the same exec.
# usage: startup_run.sh RUNS STARTUP_HELPER VEMO
set -eu
runs=$1 helper=$2 vemo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$helper" project "$work"
cd "$work"
QT_QPA_PLATFORM=offscreen VEMO_QUIT_WHEN_IDLE=1 ASAN_OPTIONS=detect_leaks=0 \
  XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  /usr/bin/python3 "$(dirname "$0")/startup_bench.py" "$runs" \
  "$helper label" "$helper minimal" "$vemo full.vem" \
  "/usr/bin/env VEMO_LANG=ja $vemo full.vem" "/usr/bin/env VEMO_LANG=en $vemo full.vem"
