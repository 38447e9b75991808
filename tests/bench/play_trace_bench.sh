#!/bin/sh
# vemoc play of many events against an awk program that reads the same events and writes a line
# for each: the least a trace of them costs. One run each, in a folder of its own; prints the
# ratio.
# usage: play_trace_bench.sh VEMOC SAMPLE.vem [EVENTS]   (EVENTS: 1000000 unless given)
set -eu
vemoc=$1 sample=$2 count=${3:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The sample's pictures and sounds beside its copy, so that its paths resolve.
cp "$(dirname "$sample")"/* "$work/"
# Clicks on zones and beside them, presses and waits, over and over; one event a line.
awk -v n="$count" 'BEGIN {
  split("click 200,200|click 160,50|wait 1000|click 15,15|wait 2000|click 140,30|" \
        "click 115,55|wait 500|click 20,20|click 20,140|press 10,10|wait 3000|" \
        "release 20,20|wait 12000", e, "|")
  for (i = 0; i < n; i++) print e[i % 14 + 1]
}' >"$work/events.txt"
cd "$work"
# Milliseconds of one run of the command line given, its output to a file.
ms() {
  start=$(date +%s%N)
  "$@" >"$work/out.txt"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
play=$(ms "$vemoc" play --events @events.txt "$(basename "$sample")")
lines=$(wc -l <"$work/out.txt")
reader=$(ms awk '{ t += ($1 == "wait") ? $2 : 0; print t, $1, "\"" $2 "\"" }' events.txt)
echo "vemoc play, $count events ($lines lines): $play ms; awk reader: $reader ms;" \
  "ratio $(awk -v a="$play" -v b="$reader" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }')"
