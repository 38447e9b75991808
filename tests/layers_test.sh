#!/usr/bin/env bash
# tools/check-layers on copies of the tree, each with one include planted that the layers or the
# link graph forbid: each is named and refused; the tree as it is passes.
# Usage: layers_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

copy() {
  rm -rf "$tmp/tree"
  mkdir "$tmp/tree"
  (cd "$source_dir" && git ls-files -co --exclude-standard 2>/dev/null || find . -path ./build -prune -o -type f -print) |
    (cd "$source_dir" && while IFS= read -r f; do [ -f "$f" ] && printf '%s\0' "$f"; done) |
    (cd "$source_dir" && xargs -0 cp --parents -t "$tmp/tree")
}

"$source_dir/tools/check-layers" "$source_dir" 2>"$tmp/err" ||
  { echo "FAIL the tree as it is: $(cat "$tmp/err")"; failures=$((failures + 1)); }

# file, the line planted at its top, what the message must name
while IFS='|' read -r file line named; do
  copy
  sed -i "1i $line" "$tmp/tree/$file"
  if "$source_dir/tools/check-layers" "$tmp/tree" 2>"$tmp/err"; then
    echo "FAIL $file with '$line': passed"; failures=$((failures + 1))
  elif ! grep -qF -- "$named" "$tmp/err"; then
    echo "FAIL $file with '$line': not named: $(cat "$tmp/err")"; failures=$((failures + 1))
  else
    echo "ok   $file with '$line'"
  fi
done <<'CASES'
cli/check.cpp|#include "forms/frmmain.h"|cli/check.cpp:1 includes forms/frmmain.h: vemoc links none of vemo_forms
model/project.cpp|#include <forms/frmmain.h>|model/project.cpp:1 includes forms/frmmain.h: model/ lies below forms/
publish/publish.cpp|#include "map/scenemap.h"|publish/publish.cpp:1 includes map/scenemap.h: vemo_core links none of vemo_map
forms/frmabout.cpp|#include "forms/frmplay.h"|one window reaches another only through VEMO_FORM_SEAMS
sound/soundfile.cpp|#include "model/scenario.h"|sound/soundfile.cpp:1 includes model/scenario.h: sound/ lies below model/
platform/picture.cpp|#include "sound/sound.h"|vemo_picture links none of
workers/worker.cpp|#include "sound/soundfile.h"|workers/worker.cpp:1 includes sound/soundfile.h: workers/ lies below sound/
CASES
[ $failures -eq 0 ] || { echo "$failures failed"; exit 1; }
