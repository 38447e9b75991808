#!/usr/bin/env bash
# A whole session by the keyboard alone, through the real editor under a window manager
# (openbox), driven by real keys (xdotool) and never the mouse: from an empty scenario and a
# folder of materials, scene 1's picture from the edit menu's file dialog, a zone set and moved
# by the arrows in the picture window, its jump to scene 2, scene 2's picture, its entry sound
# from the file dialog and a typed timer back to scene 1, Ctrl+S with a name typed, then F5 with
# Tab and Enter over the zone. The saved file must be the one built below, byte for byte, and the
# play must show scene 2 after the click and scene 1 again after the timer. The play's sounds
# are not seen from outside the process: KeyboardOnly.* (forms_tests) plays the same session
# offscreen and holds its whole trace.
# Exits 77, which ctest counts as skipped, when Xvfb, openbox or xdotool is missing.
# Usage: keyonly_test.sh VEMO_BINARY SOURCE_DIR
set -u
vemo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/../support/xvfb.sh"
vemo_desktop_session
# Never a real sound from a test: a named driver that does not exist is no device at all.
export SDL_AUDIODRIVER=dummy
# The materials folder, where the editor starts: the example pictures and sounds.
work="$tmp/work"
mkdir -p "$work"
cp "$source_dir"/examples/*.bmp "$source_dir"/examples/*.wav "$source_dir"/examples/*.mid "$work/"
ulimit -c 0

failures=0
fail() {
  echo "FAIL [$step]: $*"
  failures=$((failures + 1))
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_is() { [[ "$(active_name)" == $1 ]]; }
keys() {
  xdotool key --clearmodifiers "$@"
  sleep 0.3
}
# Each key alone, with time for what it does to show.
each() {
  local key
  for key in "$@"; do keys "$key"; done
}
# The window manager's active window has the title (a glob), within twenty seconds.
expect_active() {
  vemo_until active_is "$1" || fail "active: '$(active_name)', not '$1'"
}
# The desktop's file dialog of the edit menu, whose caption is $1: the name typed and Enter.
choose_file() {
  expect_active "$1"
  sleep 0.3
  xdotool type --delay 50 "$2"
  keys Return
  expect_active 'ｖＥｍｏ*'
}

(cd "$work" && exec "$vemo") >>"$tmp/vemo.log" 2>&1 &
pid=$!
pids+=("$pid")
step="start-up"
vemo_until eval '[ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name "^ｖＥｍｏ" 2>/dev/null)" ]' ||
  { echo "FAIL: the editor did not show"; cat "$tmp/vemo.log"; exit 1; }
expect_active 'ｖＥｍｏ'
sleep 0.5

step="scene 1's picture"          # the keyboard is on the scene list
keys alt+e p                      # 編集 > 背景のピクチャーを選ぶ
choose_file '背景のピクチャー' title.bmp
vemo_until eval '[ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name "^シーン 1" 2>/dev/null)" ]' ||
  fail "no picture window"
expect_active 'ｖＥｍｏ*'

step="a zone"
each Tab Tab Down                 # past the command list to 入ったとき, Down to クリックしたとき
each shift+Tab shift+Tab shift+Tab  # back past the zone and scene lists to ゾーンの設定
keys space                        # zone 1: pixels 0, 0 to 89, 49
expect_active 'ｖＥｍｏ*'
keys F6
expect_active 'シーン 1*'
each shift+Right shift+Right shift+Down ctrl+Right  # to 20, 10 - 110, 59
keys Escape
expect_active 'ｖＥｍｏ*'

step="its jump"
each Tab Tab Tab Tab Tab          # round past the scene, zone, command lists and the options
keys Down                         # どのシーンへ: scene 2

step="scene 2"
each shift+Tab shift+Tab shift+Tab shift+Tab
keys Down                         # the scene list: scene 2
keys alt+e p
choose_file '背景のピクチャー' room.bmp

step="scene 2's sound"
keys Tab                          # the command list
each Down Down Down               # WAVE再生
keys alt+e f                      # 編集 > 再生するファイルを選ぶ
choose_file '演奏するファイル(.wav)' door.wav

step="scene 2's timer"
keys Tab                          # the options, at 入ったとき
each Down Down                    # 時間が経ったとき
keys shift+Tab                    # the time bar
keys Return                       # its box
xdotool type --delay 50 1.5
keys Return
keys shift+Tab                    # the command list
keys Down                         # 別のシーンにジャンプ, to scene 1

step="Ctrl+S"
keys ctrl+s
expect_active 'ファイルの保存'
sleep 0.3
xdotool type --delay 50 keys.vem
keys Return
expect_active 'ｖＥｍｏ (keys.vem)'
vemo_until test -s "$work/keys.vem" || fail "nothing saved"
# The file as Vemo writes it (CP932 with CR LF): the zone in picture pixels, the timer of 15
# tenths of a second as the twips factor (15) divides it.
printf '%s\r\n' '(Vemo)*' '""' '""' '""' ' 1 ' '"",""' '"",""' \
  " 1 ,\"$work\",\"title.bmp\"" \
  '-1 , 1 ,"","", 20 , 10 , 110 , 59 , 2 ' \
  " 2 ,\"$work\",\"room.bmp\"" \
  " 0 , 3 ,\"$work\",\"door.wav\", 0 , 0 , 0 , 0 , 1 " \
  '-11 , 1 ,"","", 1 , 0 , 0 , 0 , 1 ' \
  ' 9999 ' >"$tmp/expected.vem"
if ! cmp -s "$work/keys.vem" "$tmp/expected.vem"; then
  fail "the saved file differs from the expected one:"
  diff <(tr -d '\r' <"$tmp/expected.vem") <(tr -d '\r' <"$work/keys.vem")
fi

step="the test play"
keys F5
expect_active 'テスト再生 シーン 1'
keys Tab                          # the frame on zone 1
keys Return                       # a click in its middle: the jump
expect_active 'テスト再生 シーン 2'
expect_active 'テスト再生 シーン 1'  # the timer, 1.5 seconds later
keys Escape
expect_active 'ｖＥｍｏ (keys.vem)'
[ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name "^テスト再生" 2>/dev/null)" ] ||
  fail "the play is still shown"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  echo "--- editor output:"
  cat "$tmp/vemo.log"
  exit 1
fi
echo "keyboard only: all passed"
exit 0
