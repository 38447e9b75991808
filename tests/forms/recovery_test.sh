#!/usr/bin/env bash
# The recovery copy through the real editor on a virtual X display, driven by real input
# (xdotool): edits, the copy, a process death (SIGKILL, SIGABRT in the test play, SIGTERM), the
# question at the next start and a Save that writes what a normal Save would have written.
# Exits 77, which ctest counts as skipped, when Xvfb or xdotool is missing.
# Usage: recovery_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed (package xvfb)"; exit 77; }
command -v xdotool >/dev/null || { echo "skipped: xdotool is not installed (package xdotool)"; exit 77; }

source "$(dirname "$0")/../support/xvfb.sh"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  vemo_stop_xvfb
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

vemo_start_xvfb "$tmp" || exit 1
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_STATE_HOME="$tmp/state" \
  XDG_CACHE_HOME="$tmp/cache" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
recovery="$XDG_STATE_HOME/vemo/recovery"
work="$tmp/work"
# A process that ends by a signal leaves no core file in the work folder.
ulimit -c 0

failures=0
fail() {
  echo "FAIL [$case]: $*"
  failures=$((failures + 1))
}

# Waits up to 30 s for a command to succeed.
focused_name() { xdotool getwindowfocus getwindowname 2>/dev/null; }
focus_is() { [ "$(focused_name)" = "$1" ]; }
copies() { find "$recovery" -name '*.vem' 2>/dev/null; }
no_copies() { [ -z "$(find "$recovery" -type f 2>/dev/null)" ]; }
runs() { kill -0 "$1" 2>/dev/null; }

# Starts the editor in the work folder; sets $pid and $main (its main window).
start() {
  (cd "$work" && exec "$vemo" "$@") >>"$tmp/vemo.log" 2>&1 &
  pid=$!
  pids+=("$pid")
  main=
  vemo_until eval 'main=$(vemo_window_of "$pid" "^ｖＥｍｏ")
               [ -n "$main" ]' || { fail "the main window did not show"; return 1; }
}
# A click at a place of the main window (window pixels: the client area starts below the
# 22-pixel menu bar; the controls stand where their twips put them at 15 per pixel).
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; }
# Waits until the question about a left copy is asked: its box is there and has the keyboard.
question() {
  vemo_until eval 'box=$(vemo_window_of "$pid" "^VEMOより$")
               [ -n "$box" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$box" ]' ||
    { fail "no question"; return 1; }
}

# The edits of a titled scenario: a zone, moved by a drag in the picture window, its jump target,
# the waiting time and the timer's command. All whole pixels, so that any reader keeps them.
edit_project() {
  click 30 194                        # クリックしたとき: zone 1
  click 194 276                       # ゾーンの削除
  sleep 0.2
  click 194 276                       # ゾーンの設定: zone 1 again, at the top-left corner
  local picture
  vemo_until eval 'picture=$(vemo_window_of "$pid" "^シーン 1")
               [ -n "$picture" ]' || { fail "no picture window"; return 1; }
  xdotool mousemove --window "$picture" 20 2 mousedown 1
  for step in 5 10 15 20 25 30; do
    xdotool mousemove --window "$picture" $((20 + step)) $((2 + step))
    sleep 0.05
  done
  xdotool mouseup 1
  click 100 387                       # どのシーンへ: scene 3
  sleep 0.3
  xdotool key Down Down Return
  sleep 0.3
  click 30 220                        # 時間が経ったとき
  for _ in $(seq 14); do click 198 276; done   # the bar's arrow: 0.1 s to 1.5 s
  click 100 331                       # どうする: シナリオ終了
  sleep 0.3
  xdotool key Down Down Down Down Return
  sleep 0.3
}
edit_untitled() {
  click 140 34                        # ｼﾅﾘｵ
  vemo_until focus_is "シナリオの設定" || { fail "no settings dialog"; return 1; }
  xdotool type Draft
  xdotool key Return
}
# Saves through the button; an untitled scenario is named in the save dialog.
save() {
  local file=$1 before
  before=$(stat -c %.9Y "$work/$file" 2>/dev/null)
  click 84 34                         # 保存
  if [ "${2:-}" = untitled ]; then
    vemo_until eval '[ "$(focused_name)" != "ｖＥｍｏ" ] && [ "$(focused_name)" != "シーン 1" ]'
    sleep 0.3
    xdotool type "$file"
    xdotool key Return
  fi
  vemo_until eval '[ -f "$work/$file" ] && [ "$(stat -c %.9Y "$work/$file")" != "$before" ]' ||
    { fail "Save wrote nothing"; return 1; }
  sleep 0.3
}
# Waits for a copy taken after everything done so far.
wait_copy() {
  touch "$tmp/marker"
  vemo_until eval '[ -n "$(find "$recovery" -name "*.vem" -newer "$tmp/marker" 2>/dev/null)" ]' ||
    { fail "no copy was written"; return 1; }
  sleep 0.2
}
# Opens the menu at a place of the menu bar, and waits for its popup: the editor's one window
# without a title.
menu() {
  click "$1" 11
  vemo_until eval '[ -n "$(vemo_window_of "$pid" "^$")" ]' || fail "the menu did not open"
}
quit() {
  menu 20                             # ファイル
  xdotool key x                       # 終了
}
fresh() {
  for p in "${pids[@]}"; do
    kill -KILL "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  pids=()
  rm -rf "$work" "$recovery"
  mkdir -p "$work"
  cp "$source_dir"/examples/* "$work/"
}

# What a normal Save writes after the edits: the reference of every case.
reference() {
  local kind=$1 file=$2
  fresh
  if [ "$kind" = untitled ]; then start; edit_untitled; else start "$file"; edit_project; fi
  save "$file" "$kind"
  cp "$work/$file" "$tmp/reference-$kind"
  runs "$pid" && quit
  vemo_until eval '! runs "$pid"'
  fresh
  cmp -s "$tmp/reference-$kind" "$work/$file" && fail "the edits changed nothing"
}

# A death after the copy: the next start asks, Yes brings the work back and Save writes what the
# reference wrote; afterwards no copy is left.
recovered() {
  local kind=$1 file=$2 end=$3
  reference "$kind" "$file"
  if [ "$kind" = untitled ]; then start; edit_untitled; else start "$file"; edit_project; fi
  case $end in
    KILL) wait_copy; kill -KILL "$pid" ;;
    ABRT)
      wait_copy
      menu 20; xdotool key Right Right p  # 表示 > テスト再生
      vemo_until eval '[ -n "$(vemo_window_of "$pid" "^テスト再生")" ]' || fail "no test play"
      kill -ABRT "$pid" ;;
    TERM)
      # Before the pause that writes the copy, once the editor had the time to take the input.
      sleep 0.5
      kill -TERM "$pid" ;;
  esac
  local died=$pid status
  wait "$died" 2>/dev/null
  status=$?
  [ "$status" -ge 128 ] || fail "the editor did not end by a signal (status $status)"
  [ -n "$(copies)" ] || { fail "no copy after SIG$end"; return; }
  if [ "$kind" = untitled ]; then start; else start "$file"; fi
  question || return
  xdotool key Return                  # はい, the default button
  # The box is gone and the keyboard is the main window's again, where the clicks below go.
  vemo_until eval '[ -z "$(vemo_window_of "$pid" "^VEMOより$")" ]' ||
    { fail "the question stayed after Return"; return; }
  vemo_until eval '[ "$(xdotool getwindowfocus 2>/dev/null)" = "$main" ]' ||
    { fail "the main window did not have the keyboard after the question"; return; }
  [ "$kind" = untitled ] && [ "$(xdotool getwindowname "$main")" != "ｖＥｍｏ" ] &&
    fail "the recovered scenario has a name: $(xdotool getwindowname "$main")"
  save "$file" "$kind" || return
  cmp -s "$tmp/reference-$kind" "$work/$file" ||
    fail "the recovered Save differs from the reference:
$(diff -a "$tmp/reference-$kind" "$work/$file" | iconv -f CP932 -t UTF-8)"
  vemo_until no_copies || fail "a copy is left after Save"
  quit
  vemo_until eval '! runs "$pid"' || fail "the editor did not end"
}

case="titled, SIGKILL"
recovered titled sample.vem KILL
case="untitled, SIGKILL"
recovered untitled draft.vem KILL
case="titled, SIGABRT in the test play"
recovered titled sample.vem ABRT
case="titled, SIGTERM"
recovered titled sample.vem TERM

case="No removes the copy"
fresh
start sample.vem
edit_project
wait_copy
kill -KILL "$pid"
wait "$pid" 2>/dev/null
start sample.vem
question && xdotool key Tab space      # いいえ
vemo_until no_copies || fail "the copy is still there"
cmp -s "$source_dir/examples/sample.vem" "$work/sample.vem" || fail "the project file changed"
quit
vemo_until eval '! runs "$pid"'

case="a normal end, whatever the answer"
fresh
start sample.vem
edit_project
wait_copy
quit
vemo_until focus_is "VEMOより" || fail "no exit question"
xdotool key Tab space                 # いいえ: the author discards the work
vemo_until eval '! runs "$pid"' || fail "the editor did not end"
wait "$pid" 2>/dev/null
[ $? -eq 0 ] || fail "the exit status is not 0"
no_copies || fail "a copy is left after a normal end"

case="a second editor leaves the first one's copy alone"
fresh
start sample.vem
first=$pid first_main=$main
edit_project
wait_copy
start sample.vem
sleep 3
[ "$(focused_name)" = "VEMOより" ] && fail "the copy of a running editor was offered"
quit
vemo_until eval '! runs "$pid"' || fail "the second editor did not end"
[ -n "$(copies)" ] || fail "the first editor's copy is gone"
kill -KILL "$first"
wait "$first" 2>/dev/null
start sample.vem
question || true
xdotool key Tab space
quit
vemo_until eval '! runs "$pid"'

# A recovery folder on a full or read-only file system: no box, the editor goes on and saves.
if [ "$(id -u)" -eq 0 ] && unshare -m true 2>/dev/null; then
  for mount in "size=4k,mode=0700" "ro,mode=0700"; do
    case="a recovery folder that cannot be written ($mount)"
    fresh
    mkdir -p "$recovery"
    (cd "$work" && exec unshare -m sh -c 'mount -t tmpfs -o "$1" tmpfs "$2" && exec "$3" sample.vem' \
      sh "$mount" "$recovery" "$vemo") >>"$tmp/vemo.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    vemo_until eval 'main=$(vemo_window_of "$pid" "^ｖＥｍｏ")
                 [ -n "$main" ]' || { fail "the main window did not show"; continue; }
    edit_project
    sleep 3
    [ "$(focused_name)" = "VEMOより" ] && fail "a message box for the copy"
    # The editor's own mount, seen through its root.
    [ -n "$(find "/proc/$pid/root$recovery" -name '*.vem' 2>/dev/null)" ] &&
      fail "a copy was written after all"
    save sample.vem
    cmp -s "$tmp/reference-titled" "$work/sample.vem" || fail "the save differs from the reference"
    quit
    vemo_until eval '! runs "$pid"' || fail "the editor did not end"
  done
else
  echo "skipped: the cases of a full and a read-only recovery folder need root and unshare"
fi

# The name of the editor's own copy: host, boot, process id and its start in clock ticks.
copy_name() {
  local boot host start
  boot=$(head -c 8 /proc/sys/kernel/random/boot_id | tr -c 'A-Za-z0-9.\n-' _)
  host=$(hostname | tr -c 'A-Za-z0-9.\n-' _)
  start=$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f20)
  echo "$host-$boot-$1-$start"
}
# Leaves a copy of the edited sample, as a killed editor does.
leave_copy() {
  start sample.vem
  edit_project
  wait_copy
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
}
no_question_for() {
  sleep 3
  for p in "$@"; do [ -n "$(vemo_window_of "$p" "^VEMOより$")" ] && return 1; done
  return 0
}

# Another user's folder: nothing there is offered, and Return and Ctrl+S keep the project.
if [ "$(id -u)" -eq 0 ]; then
  case="another user's recovery folder, open to all"
  fresh
  leave_copy
  chown -R 65534:65534 "$recovery"
  chmod 777 "$recovery"
  start sample.vem
  no_question_for "$pid" || fail "a copy in another user's folder was offered"
  xdotool key Return
  xdotool key ctrl+s
  sleep 1
  cmp -s "$tmp/reference-titled" "$work/sample.vem" && fail "the planted copy was saved over the project"
  touch "$tmp/marker"
  edit_project
  sleep 3
  [ -n "$(find "$recovery" -newer "$tmp/marker" 2>/dev/null)" ] && fail "a copy was written there"
  [ "$(stat -c %u "$recovery")" = 65534 ] || fail "another user's folder was changed"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
else
  echo "skipped: another user's recovery folder needs root"
fi

case="a link planted under the name of the next copy"
fresh
mkdir -p "$recovery"
chmod 777 "$recovery"
printf 'alias ls=ls\n' >"$HOME/.bashrc"
start sample.vem
ln -s "$HOME/.bashrc" "$recovery/$(copy_name "$pid").vem"
edit_project
wait_copy
[ "$(cat "$HOME/.bashrc")" = "alias ls=ls" ] || fail "the copy was written through the link"
[ -L "$recovery/$(copy_name "$pid").vem" ] && fail "the link is still there"
[ "$(stat -c %a "$recovery")" = 700 ] || fail "the folder is $(stat -c %a "$recovery"), not 700"
kill -KILL "$pid"
wait "$pid" 2>/dev/null

case="two editors started together offer one copy"
fresh
leave_copy
start sample.vem
first=$pid
start sample.vem
second=$pid
sleep 3
asked=0
for p in "$first" "$second"; do [ -n "$(vemo_window_of "$p" "^VEMOより$")" ] && asked=$((asked + 1)); done
[ "$asked" -eq 1 ] || fail "$asked editors asked about the one copy"
kill -KILL "$first" "$second"
wait "$first" "$second" 2>/dev/null

# Many large copies: only the records are read before the first question.
case="200 copies of 15 MiB"
fresh
mkdir -p "$recovery"
chmod 700 "$recovery"
sh -c 'exit 0' &
ended=$!
wait "$ended"
for i in $(seq 200); do
  printf '(Vemo)* recovery\r\nfile=\r\ntime=%s\r\nhost=%s\r\nboot=%s\r\npid=%s\r\nstart=1\r\n' \
    "$((1766248205 + i))" "$(hostname)" "$(cat /proc/sys/kernel/random/boot_id)" "$ended" \
    >"$recovery/left-$i.info"
  truncate -s 15M "$recovery/left-$i.vem"
done
start
question || true
peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
[ "${peak:-9999999}" -lt 1048576 ] || fail "peak resident memory at the question: $peak kB"
kill -KILL "$pid"
wait "$pid" 2>/dev/null

if [ $failures -ne 0 ]; then
  echo "$failures failures; the editor said:"
  grep -v "propagateSize\|does not support" "$tmp/vemo.log" | tail -n 40
  exit 1
fi
echo "all cases passed"
