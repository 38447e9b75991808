# A virtual X display of its own for a test script, sourced by the scripts that need one.
#
# vemo_start_xvfb DIR [WIDTHxHEIGHT] starts Xvfb (1280x1024 unless told) on a display that no
# other test uses (-displayfd: the server takes the first free number and says which), open only
# to the holders of the random cookie in DIR/xauthority, and exports DISPLAY, XAUTHORITY and an
# LSAN_OPTIONS that knows the X platform plugin's leak. Sets VEMO_XVFB_PID. Returns 1, having said
# why, when the server does not start.
# vemo_stop_xvfb ends it (TERM, so that it removes its socket and lock file).
#
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset is refused ("could not connect to display"). A test that ends one
# editor and starts the next, with short xdotool calls between, leaves the server without clients
# many times a run.

vemo_start_xvfb() {
  local dir=$1 size=${2:-1280x1024} cookie number
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  export XAUTHORITY="$dir/xauthority"
  : >"$XAUTHORITY"
  chmod 600 "$XAUTHORITY"
  # The server reads every cookie of the file whatever its display; the client looks for its own.
  xauth -q add :0 . "$cookie"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -noreset -nolisten tcp -screen 0 "${size}x24" -dpi 96 \
    3>"$dir/display" 2>"$dir/xvfb.log" &
  VEMO_XVFB_PID=$!
  for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    kill -0 "$VEMO_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$dir/display" ]; then
    echo "Xvfb did not start:"
    cat "$dir/xvfb.log"
    return 1
  fi
  number=$(head -n 1 "$dir/display")
  export DISPLAY=":$number"
  xauth -q add "$DISPLAY" . "$cookie"
  # The system's D-Bus library, which the X platform plugin loads, keeps a buffer to the end.
  echo "leak:libdbus-1.so" >"$dir/lsan.supp"
  export LSAN_OPTIONS="suppressions=$dir/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

vemo_stop_xvfb() {
  [ -n "${VEMO_XVFB_PID:-}" ] || return 0
  kill -TERM "$VEMO_XVFB_PID" 2>/dev/null
  wait "$VEMO_XVFB_PID" 2>/dev/null
  VEMO_XVFB_PID=
}

# vemo_desktop_session [WIDTHxHEIGHT] starts a test of the real editor under a window manager:
# it skips (exit 77) when Xvfb, openbox or xdotool is missing, makes the test's folder $tmp, which
# goes at the end with every process listed in $pids, starts Xvfb and openbox, and gives the
# editor a home, runtime, state, cache and configuration folder of its own under $tmp.
vemo_desktop_session() {
  local tool
  for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
  tmp=$(mktemp -d)
  pids=()
  trap vemo_end_desktop_session EXIT
  vemo_start_xvfb "$tmp" "${1:-1280x1024}" || exit 1
  openbox --sm-disable --startup "touch $tmp/ready" 2>"$tmp/openbox.log" &
  pids+=($!)
  for _ in $(seq 200); do [ -e "$tmp/ready" ] && break; sleep 0.05; done
  [ -e "$tmp/ready" ] || { echo "openbox did not start:"; cat "$tmp/openbox.log"; exit 1; }
  export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" XDG_STATE_HOME="$tmp/state" \
    XDG_CACHE_HOME="$tmp/cache" XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=xcb
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_STATE_HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
}

vemo_end_desktop_session() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  vemo_stop_xvfb
  wait 2>/dev/null
  rm -rf "$tmp"
}

# vemo_until COMMAND... runs the command every tenth of a second until it succeeds, for at most
# 30 seconds; vemo_window_of PID NAME gives the first visible window of the process whose name
# matches. What every test of the real editor waits with and looks for windows with.
vemo_until() {
  for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
  return 1
}
vemo_window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1; }
