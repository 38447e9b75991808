#!/usr/bin/env bash
# Hostile materials through the real programs, one row each: vemoc under a time and memory limit
# must end with a message and write nothing but its output; the editor, on a virtual X display,
# must show its window with the keyboard and answer (the settings dialog opens within 2 s after
# the test play's Esc) and end after Exit. The sound goes to SDL's disk driver, so that it is
# really loaded. A row that fails only because its mend is still on its way is marked expected
# to fail with the reason (XFAIL); it does not fail the test, and says so when it passes.
# The audit's reproducers stay outside the repository (VEMO_HOSTILE names their folder); their
# rows are skipped where it is absent, the variants made here always run.
# Usage: hostile_test.sh VEMOC VEMO SOURCE_DIR
set -u
vemoc=$(realpath "$1")
vemo=$(realpath "$2")
source=$(realpath "$3")
repro=${VEMO_HOSTILE:-$source/../shared/repro/hostile}

source "$(dirname "$0")/support/xvfb.sh"

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  vemo_stop_xvfb
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

passed=0 failed=0 xfailed=0 skipped=0
# VEMO_HOSTILE_ROWS, a regular expression, runs only the rows whose names match it.
wanted() { [ -z "${VEMO_HOSTILE_ROWS:-}" ] || [[ $1 =~ $VEMO_HOSTILE_ROWS ]]; }
# report NAME OK XFAIL_REASON DETAIL
report() {
  if [ "$2" = 1 ]; then
    passed=$((passed + 1))
    if [ -n "$3" ]; then echo "XPASS $1 (was expected to fail: $3; turn the row on)"; else echo "ok    $1"; fi
  elif [ -n "$3" ]; then
    xfailed=$((xfailed + 1))
    echo "XFAIL $1: $4 (expected: $3)"
  else
    failed=$((failed + 1))
    echo "FAIL  $1: $4"
  fi
}

# The sanitizer build cannot run under an address space limit (its shadow memory alone is
# terabytes); it has a resident memory limit of its own.
asan=0
ldd "$vemoc" 2>/dev/null | grep -q libasan && asan=1
# run_limited MB COMMAND...: runs COMMAND (exec, so the caller's pid is the program's) within MB.
run_limited() {
  local mb=$1
  shift
  if [ $asan = 1 ]; then
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}hard_rss_limit_mb=$mb" exec "$@"
  else
    exec prlimit --as=$((mb * 4 * 1024 * 1024)) "$@"
  fi
}

W=$tmp/w
mkdir -p "$W"
have_repro=0
if [ -x "$repro/make-special" ]; then
  "$repro/make-special" "$W" >/dev/null && have_repro=1
else
  echo "note: the audit's reproducers are absent ($repro; VEMO_HOSTILE names them): their rows are skipped"
fi
cp "$source/examples/title.bmp" "$W/pic.bmp"
# The variants: a link to /dev/urandom as a WAVE, a 4 GB sparse file as a MIDI, a socket as a
# picture.
ln -s /dev/urandom "$W/rnd.wav"
truncate -s 4G "$W/big.mid"
have_socket=0
if command -v python3 >/dev/null; then
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "$W/sock.bmp" &&
    have_socket=1
fi
# vem FILE PICTURE [COMMAND MATERIAL]: scene 1 with PICTURE and an entry command on MATERIAL.
vem() {
  {
    printf '(Vemo)*\r\n"T"\r\n"C"\r\n"K"\r\n 1 \r\n"",""\r\n"",""\r\n 1 ,".","%s"\r\n' "$2"
    [ $# -ge 4 ] && printf ' 0 , %s ,".","%s", 0 , 0 , 0 , 0 , 1 \r\n' "$3" "$4"
    printf ' 9999 \r\n'
  } >"$W/$1"
}
vem urandom.vem pic.bmp 3 rnd.wav
vem sparse.vem pic.bmp 2 big.mid
vem socket.vem sock.bmp

# What the folder holds: a changed, added or removed entry shows.
snapshot() { (cd "$W" && find . -mindepth 1 -printf '%P %y %s %T@\n' | sort); }

# vemoc_row NAME STATUSES OUTPUT XFAIL -- ARGS...: STATUSES like "0" or "0|1"; OUTPUT the one file
# it may write ("" for none); a non-zero status must come with a message (check lists its
# problems on stdout).
vemoc_row() {
  local name=$1 statuses=$2 output=$3 xfail=$4
  shift 5
  wanted "vemoc $name" || return 0
  local before after status ok=1 why=""
  before=$(snapshot | grep -v "^$output " || true)
  (cd "$W" && run_limited 512 timeout 30 env VEMO_LANG=en "$vemoc" "$@" >"$tmp/out" 2>"$tmp/err")
  status=$?
  after=$(snapshot | grep -v "^$output " || true)
  if ! [[ $status =~ ^($statuses)$ ]]; then
    ok=0 why="exit status $status ($(head -c 300 "$tmp/err" | tr '\n' ' '))"
  elif [ "$status" != 0 ] && ! [ -s "$tmp/err" ] && ! [ -s "$tmp/out" ]; then
    ok=0 why="exit status $status without a message"
  elif grep -qE 'AddressSanitizer|runtime error|LeakSanitizer' "$tmp/err"; then
    ok=0 why="a sanitizer report: $(grep -m1 -E 'SUMMARY|runtime error' "$tmp/err")"
  elif [ "$before" != "$after" ]; then
    ok=0 why="wrote or changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -3 | tr '\n' ' ')"
  fi
  report "vemoc $name" $ok "$xfail" "$why"
}

materials=(urandom.vem sparse.vem)
[ $have_socket = 1 ] && materials+=(socket.vem)
[ $have_repro = 1 ] && materials+=(bomb.vem zero.vem fifomid.vem fifopic.vem dense.vem)
for p in "${materials[@]}"; do
  vemoc_row "check $p" "0|1" "" "" -- check "$p"
  vemoc_row "generate $p" "0" "${p%.vem}.MRL" "" -- generate "$p"
  vemoc_row "export $p" "0" "" "" -- export "$p"
  vemoc_row "play $p" "0" "" "" -- play --events 'click 10,10; wait 5000' "$p"
  vemoc_row "map $p" "0" "m.svg" "" -- map "$p" -o m.svg
done

if [ $have_repro = 1 ]; then
  # check NAME XFAIL DETAIL COMMAND...: a row of its own for what COMMAND tests afterwards.
  check() {
    local name=$1 xfail=$2 detail=$3
    shift 3
    wanted "$name" || return 0
    if "$@" >/dev/null 2>&1; then report "$name" 1 "$xfail" ""; else report "$name" 0 "$xfail" "$detail"; fi
  }
  # A timer loop over a long wait: the trace streams within the memory limit, to its reader's end.
  if wanted "vemoc play pingpong.vem streams"; then
    (cd "$W" && run_limited 512 timeout 60 env VEMO_LANG=en "$vemoc" --twips 1 play --events 'wait 99999999999' \
      pingpong.vem 2>"$tmp/err" | head -n 200000 >"$tmp/out")
    check "vemoc play pingpong.vem streams a timer loop over a long wait" "" \
      "$(wc -l <"$tmp/out") lines; $(head -c 200 "$tmp/err")" \
      test "$(wc -l <"$tmp/out")" = 200000 -a ! -s "$tmp/err"
  fi
  vemoc_row "play pingpong.vem refuses waits past the clock's end" "2" "" "" -- \
    play --events 'wait 9223372036854775807; wait 9223372036854775807' pingpong.vem
  check "vemoc play pingpong.vem refuses waits past the clock's end, saying why" "" \
    "$(cat "$tmp/err" 2>/dev/null)" grep -q "the waits pass the clock's end" "$tmp/err"
  # 1,200 clicks at one instant, read from a file: no loop.
  for _ in $(seq 1200); do echo "click 10,10"; done >"$tmp/clicks.txt"
  vemoc_row "play clicks.vem with 1,200 clicks from a file" "0" "" "" -- \
    play --events "@$tmp/clicks.txt" clicks.vem
  check "vemoc play clicks.vem with 1,200 clicks from a file is no loop" "" \
    "$(tail -n 1 "$tmp/out" 2>/dev/null)" bash -c '[ "$(wc -l <"$0")" -gt 1200 ] && ! grep -q loop "$0"' "$tmp/out"
  for o in svg png; do
    vemoc_row "map mapcrash.vem -o .$o" "0" "m.$o" "" -- map mapcrash.vem -o "m.$o"
  done
  vemoc_row "map inj.vem -o .svg" "0" "inj.svg" "" -- map inj.vem -o inj.svg
  check "vemoc map inj.vem -o .svg is well-formed XML" "" "not well-formed" \
    python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' "$W/inj.svg"
  rm -f "$W/inj.svg"
else
  skipped=$((skipped + 1))
fi

# The editor on a display of its own.
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "editor rows skipped: Xvfb or xdotool is missing (tools/test installs them)"
  skipped=$((skipped + 1))
else
  vemo_start_xvfb "$tmp" || exit 1
  export QT_QPA_PLATFORM=xcb

  window() { timeout "$1" xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | head -n 1; }
  # Waits up to 10 s until WINDOW has the X input focus, so that the keyboard reaches it: the keys
  # that open and close the test play are typed (XTEST) as a user types them, to that window.
  focused() {
    for _ in $(seq 200); do
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && return 0
      sleep 0.05
    done
    return 1
  }
  gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
  # The desktop's thumbnail cache with a FIFO and a truncated PNG where thumbnails of the folder's
  # bitmaps belong.
  spoil_cache() {
    local cache=$1/.cache/thumbnails f md5
    mkdir -p "$cache/normal" "$cache/large"
    chmod -R 700 "$cache"
    for f in "$W"/*.bmp; do
      md5=$(printf 'file://%s' "$f" | md5sum | cut -d' ' -f1)
      mkfifo "$cache/normal/$md5.png" "$cache/large/$md5.png"
    done
    md5=$(printf 'file://%s' "$W/pic.bmp" | md5sum | cut -d' ' -f1)
    rm -f "$cache/normal/$md5.png"
    head -c 200 "$source/resources/vemo.png" >"$cache/normal/$md5.png"
  }

  # editor_row NAME PROJECT ACTION XFAIL: ACTION play (F5, then Esc), materials (the materials
  # window on the folder, its thumbnails from a spoilt cache) or none.
  editor_row() {
    local name=$1 project=$2 action=$3 xfail=$4
    wanted "vemo $name" || return 0
    local home pid main ok=1 why="" before after hwm=""
    home=$(mktemp -d "$tmp/home.XXXXXX")
    [ "$action" = materials ] && spoil_cache "$home"
    # A row may prepare the home further: home_setup=FUNCTION editor_row ... calls FUNCTION HOME.
    [ -n "${home_setup:-}" ] && "$home_setup" "$home"
    before=$(snapshot)
    (cd "$W" && HOME=$home XDG_CACHE_HOME=$home/.cache XDG_CONFIG_HOME=$home/.config \
      XDG_RUNTIME_DIR=$home SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$home/audio.raw \
      run_limited 1536 "$vemo" "$project" >"$home/log" 2>&1) &
    pid=$!
    pids+=($pid)
    main=$(window 20 '^ｖＥｍｏ')
    if [ -z "$main" ]; then
      ok=0 why="the main window did not show"
    elif ! focused "$main"; then
      ok=0 why="the main window did not have the keyboard after start-up"
    elif [ "$action" = play ]; then
      xdotool key F5
      local play
      play=$(window 10 '^テスト再生')
      if [ -z "$play" ]; then
        ok=0 why="the test play window did not show"
      elif ! focused "$play"; then
        ok=0 why="the test play window did not take the keyboard"
      else
        sleep 1
        xdotool key Escape
        for _ in $(seq 40); do gone '^テスト再生' && break; sleep 0.05; done
        gone '^テスト再生' || { ok=0 why="Esc did not close the test play within 2 s"; }
      fi
    elif [ "$action" = materials ]; then
      xdotool key alt+v
      sleep 0.3
      xdotool key o
      [ -n "$(window 10 '^そざい$')" ] || { ok=0 why="the materials window did not show"; }
      sleep 2
    fi
    local settings=""
    if [ $ok = 1 ]; then
      xdotool windowfocus --sync "$main" key alt+v
      sleep 0.3
      xdotool key s
      settings=$(window 2 '^シナリオの設定$')
      [ -n "$settings" ] || { ok=0 why="the settings dialog did not open within 2 s"; }
    fi
    hwm=$(awk '/VmHWM/ { print int($2 / 1024) }' "/proc/$pid/status" 2>/dev/null)
    if [ -n "$settings" ]; then
      xdotool windowfocus --sync "$settings" key Escape
      for _ in $(seq 40); do gone '^シナリオの設定$' && break; sleep 0.05; done
    fi
    if [ -n "$main" ]; then
      xdotool windowfocus --sync "$main" key alt+f 2>/dev/null
      sleep 0.3
      xdotool key x
      # The settings dialog marks the scenario as changed: Exit asks whether to save it, and
      # いいえ (after the default はい) ends without a save.
      local question
      question=$(window 3 '^VEMOより$')
      [ -n "$question" ] && xdotool windowfocus --sync "$question" key Tab space 2>/dev/null
    fi
    local ended=0
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || { ended=1; break; }; sleep 0.05; done
    if [ $ended = 0 ]; then
      [ $ok = 1 ] && ok=0 why="it did not end within 5 s after Exit"
      kill -9 "$pid" 2>/dev/null
    fi
    wait "$pid" 2>/dev/null
    local status=$?
    if [ $ok = 1 ] && [ $ended = 1 ] && [ $status != 0 ]; then
      ok=0 why="exit status $status: $(grep -m1 -E 'SUMMARY|ERROR|runtime error' "$home/log")"
    fi
    if [ $ok = 1 ] && grep -qE 'AddressSanitizer|runtime error' "$home/log"; then
      ok=0 why="a sanitizer report: $(grep -m1 -E 'SUMMARY|runtime error' "$home/log")"
    fi
    # A sanitizer's report is the only trace of what went wrong: keep it in the test's output.
    [ $ok = 1 ] || grep -A40 -m1 -E '^==[0-9]+==ERROR|runtime error' "$home/log" | sed 's/^/  | /'
    after=$(snapshot)
    if [ $ok = 1 ] && [ "$before" != "$after" ]; then
      ok=0 why="wrote or changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -3 | tr '\n' ' ')"
    fi
    report "vemo $name${hwm:+ (peak ${hwm} MB)}" $ok "$xfail" "$why"
  }

  editor_row "urandom.vem: a link to /dev/urandom as a WAVE, F5 and Esc" urandom.vem play ""
  editor_row "sparse.vem: a 4 GB sparse file as a MIDI, F5 and Esc" sparse.vem play ""
  [ $have_socket = 1 ] &&
    editor_row "socket.vem: a socket as scene 1's picture, F5 and Esc" socket.vem play ""
  editor_row "the materials window on a cache with FIFOs and a truncated PNG, then Exit" \
    urandom.vem materials ""
  if [ $have_repro = 1 ]; then
    editor_row "bomb.vem: a MIDI named .wav, F5 and Esc" bomb.vem play ""
    editor_row "zero.vem: /dev/zero as a MIDI, F5 and Esc" zero.vem play ""
    editor_row "fifomid.vem: a FIFO as a MIDI, F5 and Esc" fifomid.vem play ""
    editor_row "dense.vem: 100,000 notes at one instant, F5 and Esc" dense.vem play ""
    editor_row "fifopic.vem: a FIFO as scene 1's picture" fifopic.vem none ""
    editor_row "clicks.vem, F5 and Esc" clicks.vem play ""
  fi
fi

# Settings, import and large pictures: each row's own checks beside the common ones.
# own_row NAME OK DETAIL: reports a row whose checks the caller made.
own_row() { wanted "$1" && report "$1" "$2" "" "$3"; }
# Every line vemoc writes on stderr is its own one-line form, never a library's log line.
own_lines() { ! grep -qv '^vemoc: ' "$tmp/err"; }
# A 6000 x 6000 bitmap of 24 bits (108 MB, black), a 20000 x 20000 PNG of a few hundred KB named
# .bmp, and a PNG whose image data has a wrong CRC.
if command -v python3 >/dev/null; then
  python3 - "$W" <<'PY'
import struct, sys, zlib
w = sys.argv[1]
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
with open(w + '/large.bmp', 'wb') as f:
    f.write(b'BM' + struct.pack('<IHHI', 54 + 18000 * 6000, 0, 0, 54))
    f.write(struct.pack('<IiiHHIIiiII', 40, 6000, 6000, 1, 24, 0, 18000 * 6000, 2835, 2835, 0, 0))
    f.truncate(54 + 18000 * 6000)
z = zlib.compressobj(9)
rows = b''.join(z.compress(b'\0' * 20001) for _ in range(20000)) + z.flush()
head = b'\x89PNG\r\n\x1a\n'
with open(w + '/pngbomb.bmp', 'wb') as f:
    f.write(head + chunk(b'IHDR', struct.pack('>IIBBBBB', 20000, 20000, 8, 0, 0, 0, 0)) +
            chunk(b'IDAT', rows) + chunk(b'IEND', b''))
idat = chunk(b'IDAT', zlib.compress(b'\0\x10\x10\x10' * 1))
with open(w + '/crc.bmp', 'wb') as f:
    f.write(head + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 2, 0, 0, 0)) +
            idat[:-4] + b'\0\0\0\0' + chunk(b'IEND', b''))
PY
  vem large.vem large.bmp
  vem pngbomb.vem pngbomb.bmp
  vem crc.vem crc.bmp
  # publish_row NAME PROJECT STATUS WORDS: published into a folder of its own, which is removed
  # after; the rest of the folder unchanged, stderr only vemoc's own lines, with WORDS in them.
  publish_row() {
    local name="vemoc publish $1" status before after ok=1 why=""
    wanted "$name" || return 0
    before=$(snapshot)
    (cd "$W" && XDG_CACHE_HOME=$tmp/cache run_limited 1024 timeout 60 env VEMO_LANG=en "$vemoc" publish "$2" -o page \
      >"$tmp/out" 2>"$tmp/err")
    status=$?
    after=$(snapshot | grep -v '^page[ /]' || true)
    if [ "$status" != "$3" ]; then
      ok=0 why="exit status $status ($(head -c 300 "$tmp/err" | tr '\n' ' '))"
    elif ! own_lines; then
      ok=0 why="a line not of vemoc's form: $(grep -m1 -v '^vemoc: ' "$tmp/err")"
    elif [ -n "$4" ] && ! grep -qF "$4" "$tmp/err"; then
      ok=0 why="no \"$4\" in: $(head -c 300 "$tmp/err")"
    elif [ "$3" = 0 ] && { [ -s "$tmp/err" ] || ! ls "$W"/page/pictures/ 2>/dev/null | grep -qE '\.(png|webp)$'; }; then
      ok=0 why="no picture in the page, or a message: $(head -c 300 "$tmp/err")"
    elif [ "$before" != "$after" ]; then
      ok=0 why="wrote or changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -3 | tr '\n' ' ')"
    fi
    rm -rf "$W/page"
    own_row "$name" $ok "$why"
  }
  publish_row "large.vem: a 6000 x 6000 bitmap of 24 bits" large.vem 0 ""
  publish_row "pngbomb.vem: a 20000 x 20000 PNG named .bmp" pngbomb.vem 2 "20000 x 20000 pixels"
  publish_row "crc.vem: a PNG with a damaged chunk" crc.vem 2 "CRC error"
  rm -f "$W/large.bmp" "$W/pngbomb.bmp"
fi
# Import over a project: a comment that makes the file larger than the project reader takes is
# refused, and the project stays as it was.
if wanted "vemoc import"; then
  cp "$W/urandom.vem" "$W/keep.vem"
  { printf '{"settings": {"comment": "'; head -c $((17 << 20)) /dev/zero | tr '\0' c; printf '"}, "scenes": []}'; } \
    >"$W/huge.json"
  vemoc_row "import huge.json: a 17 MiB comment over a project" "2" "" "" -- import huge.json keep.vem
  own_row "vemoc import huge.json says why in one line" \
    "$(own_lines && grep -q 'larger than 16 MiB' "$tmp/err" && echo 1 || echo 0)" "$(head -c 300 "$tmp/err")"
  rm -f "$W/huge.json" "$W/keep.vem"
fi
# The editor's settings file as a FIFO, and a list that says it is two billion long: the file
# menu (which the row opens for Exit) lists nothing or the real entries at once, and the FIFO
# stays a FIFO.
if declare -F editor_row >/dev/null; then
  fifo_settings() {
    mkdir -p "$1/.config/vemo"
    mkfifo "$1/.config/vemo/vemo.conf"
    echo "$1" >"$tmp/settings-home"
  }
  long_settings() {
    mkdir -p "$1/.config/vemo"
    printf '[recent]\nsize=2000000000\n' >"$1/.config/vemo/vemo.conf"
    echo "$1" >"$tmp/settings-home"
  }
  if wanted "vemo vemo.conf"; then
    home_setup=fifo_settings editor_row "vemo.conf: a FIFO as the settings, then Exit" \
      urandom.vem none ""
    own_row "vemo vemo.conf: the FIFO is left a FIFO" \
      "$([ -p "$(cat "$tmp/settings-home")/.config/vemo/vemo.conf" ] && echo 1 || echo 0)" \
      "replaced or removed"
    home_setup=long_settings editor_row "vemo.conf: a list of size 2000000000, then Exit" \
      urandom.vem none ""
  fi
fi

echo "passed $passed, failed $failed, expected to fail $xfailed"
[ $failed = 0 ] || exit 1
[ $passed -gt 0 ] || exit 77
exit 0
