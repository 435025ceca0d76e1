# shellcheck shell=bash
# Helpers shared by the end-to-end scripts (e2e.sh, scene_e2e.sh,
# start_view_e2e.sh): the real lumivar binary under Xvfb, driven by xdotool.
# Sourced, never run.
#
# A script sources this file, sets BINARY (made absolute with `absolute`),
# TIMEOUT and WAIT, then calls
#   under_xvfb "$@"   re-runs the script inside xvfb-run (exits 77 when a tool
#                     is missing), so everything after it runs under Xvfb;
#                     its screen is $XVFB_SCREEN (default 1280x1024x24);
#                     a server that does not answer is replaced (three tries)
#   start_work        scratch folder and the variables below
# and ends with `run_case "$CASE"`. After start_work: $WORK is removed at
# exit (a script may define before_cleanup to save something from it first),
# $OUT and $ERR receive what the program prints, $RUN_DIR is where it runs.
# After start_program: $PID is the program, $WINDOW its window id.
#
# Keys: every key that went down since the last frame counts as down for the
# next one, so a plain `xdotool key` tap is seen (tap_key). Keys whose effect
# lasts while they are held (walking, a slider) are held for a while
# (press_key), or until their effect shows (hold_key_until). The X server's
# auto-repeat is off, so holding a key sends one key-down.

SKIP=77
HOLD=${LUMIVAR_E2E_HOLD:-1.5}  # seconds press_key holds a key down by default

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

# Exit status of a run whose X server did not answer: the outer run tries again.
NO_SERVER=75

under_xvfb() {
  if [ -n "${LUMIVAR_E2E_INSIDE:-}" ]; then
    # xvfb-run hands over a display as soon as its Xvfb lives; while the
    # previous case's server on the same number is still going away, its
    # socket can take the connection and refuse it, and the program then
    # rightly says there is no display. A case must not fail for that.
    xdotool getdisplaygeometry >/dev/null 2>&1 || exit $NO_SERVER
    return 0
  fi
  local tool
  for tool in xvfb-run xdotool xauth ${EXTRA_TOOLS:-}; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit $SKIP; }
  done
  export LUMIVAR_E2E_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  # Under a sanitizer build, the OpenGL driver's own leaks at exit are not
  # the program's; memory errors still end it.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  unset SDL_VIDEODRIVER
  # -ardelay: auto-repeat starts only after a minute, i.e. never here.
  local attempt status
  for attempt in 1 2 3; do
    timeout "$TIMEOUT" xvfb-run -a -s "-screen 0 ${XVFB_SCREEN:-1280x1024x24} -ardelay 60000 -noreset" "$0" "$@"
    status=$?
    [ "$status" -ne "$NO_SERVER" ] && exit "$status"
    echo "note: the X server of attempt $attempt did not answer; trying again"
    sleep 1
  done
  echo "FAIL: no X server answered in three attempts"
  exit 1
}

# The variables are for the sourcing script and the helpers below.
# shellcheck disable=SC2034
start_work() {
  WORK=$(mktemp -d)
  trap cleanup EXIT
  OUT=$WORK/stdout
  ERR=$WORK/stderr
  REPOSITORY=$PWD
  RUN_DIR=$PWD
  TICKS=$(awk "BEGIN { print int($WAIT * 10) }")  # polls of 0.1 s in $WAIT
}

cleanup() {
  kill "${PID:-}" 2>/dev/null
  kill "${WM_PID:-}" 2>/dev/null
  [ -n "${WESTON_PID:-}" ] && stop_weston
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  rm -rf "$WORK"
}

fail() {
  echo "FAIL: $*"
  echo "--- program stderr:"; cat "$ERR" 2>/dev/null
  exit 1
}

# make_run_dir DATA [NAME]: the program will run in a folder of its own whose
# data/ links to every entry of the folder DATA except NAME.
make_run_dir() {
  local entry
  RUN_DIR=$WORK/run
  mkdir -p "$RUN_DIR/data"
  for entry in "$1"/*; do
    [ "$(basename "$entry")" = "${2:-}" ] || ln -s "$entry" "$RUN_DIR/data/"
  done
}

running() { [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; }

# start_program [ARGUMENTS...]: launches the binary in $RUN_DIR with the
# arguments and waits for its window "Lumivar".
start_program() {
  (cd "$RUN_DIR" && exec "$BINARY" "$@") >"$OUT" 2>"$ERR" &
  PID=$!
  WINDOW=""
  for _ in $(seq 1 "$TICKS"); do
    WINDOW=$(xdotool search --name '^Lumivar$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    running || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window titled Lumivar"
  take_focus
}

# take_focus: $WINDOW is shown and has the keyboard focus. A tap sent before
# that goes elsewhere; a held key would still arrive (the desktop reports the
# keys held when the focus comes), a tap would not.
take_focus() {
  for _ in $(seq 1 "$TICKS"); do
    xdotool windowfocus "$WINDOW" >/dev/null 2>&1
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$WINDOW" ] && return 0
    running || fail "the program ended before its window took the focus"
    sleep 0.1
  done
  fail "the window never took the keyboard focus"
}

# stderr_has TEXT: the program has printed TEXT (a fixed string) on standard
# error, e.g. the line of a message box.
stderr_has() { grep -qF -- "$1" "$ERR" 2>/dev/null; }

# window_gone: $WINDOW no longer exists (F4 tore it down).
window_gone() { ! xdotool search --name '^Lumivar$' 2>/dev/null | grep -qx "$WINDOW"; }

# new_window: a window titled Lumivar other than $WINDOW exists (F4 rebuilt
# it); it becomes $WINDOW and gets the focus.
new_window() {
  local id
  id=$(xdotool search --name '^Lumivar$' 2>/dev/null | grep -vx "$WINDOW" | head -1)
  [ -n "$id" ] || return 1
  WINDOW=$id
  take_focus
}

# wait_for_new_window: until new_window succeeds; the program must not end meanwhile.
wait_for_new_window() {
  for _ in $(seq 1 "$TICKS"); do
    new_window && return 0
    running || fail "the program ended while its window was rebuilt"
    sleep 0.1
  done
  fail "no new window titled Lumivar"
}

# ended: the program is no longer running.
ended() { ! running; }

# wait_until WHAT COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 "$TICKS"); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what did not happen"
}

# hold_key_until KEY WHAT COMMAND...: holds KEY down until COMMAND succeeds.
# A key still down when a new window takes the focus arrives there once more
# (the desktop reports the keys held at focus), so F4 is let go as soon as
# the old window is gone: press_f4.
hold_key_until() {
  local key=$1
  xdotool keydown "$key"
  shift
  wait_until "$@"
  xdotool keyup "$key" 2>/dev/null || true
}

# tap_key KEY: one press and release at once, as a quick tap of a person.
tap_key() { xdotool key "$1"; }

# press_key KEY [SECONDS]: holds KEY down for SECONDS (default $HOLD).
press_key() {
  xdotool keydown "$1"
  sleep "${2:-$HOLD}"
  xdotool keyup "$1"
}

# press_f4: F4 until the window is torn down, then the rebuilt window.
press_f4() {
  hold_key_until F4 "the window's teardown after F4" window_gone
  wait_for_new_window
}

# with_window_manager: an EWMH window manager (openbox) runs on the screen,
# as on a desktop: it frames windowed windows and marks full-screen ones in
# _NET_WM_STATE. The script must list openbox and xprop in EXTRA_TOOLS.
with_window_manager() {
  openbox --config-file /dev/null >/dev/null 2>&1 &
  WM_PID=$!
  wait_until "the window manager's start" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# start_weston BACKEND SOCKET: a weston of its own, in a runtime folder of its
# own, on socket SOCKET; the program then talks to it with DISPLAY unset.
# With the X11 backend, weston is a window on the Xvfb screen ($COMPOSITOR)
# whose seat is the X keyboard and pointer. The script must list weston and
# xwininfo in EXTRA_TOOLS.
# shellcheck disable=SC2034 # COMPOSITOR is for the sourcing script
start_weston() {
  export XDG_RUNTIME_DIR=$WORK/runtime
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  weston --backend="$1" --socket="$2" --use-pixman --idle-time=0 --width=1024 --height=768 \
    >"$WORK/weston-$2.log" 2>&1 &
  WESTON_PID=$!
  wait_until "weston's socket $2" test -S "$XDG_RUNTIME_DIR/$2"
  if [ "$1" = x11-backend.so ]; then
    wait_until "weston's window" eval 'xwininfo -root -tree | grep -q "Weston Compositor"'
    COMPOSITOR=$(xwininfo -root -tree | awk '/Weston Compositor/ { print $1; exit }')
  fi
}
stop_weston() { kill "$WESTON_PID" 2>/dev/null; wait "$WESTON_PID" 2>/dev/null; WESTON_PID=""; }

# start_on_wayland SOCKET: launches the binary in $RUN_DIR as a client of the
# weston on SOCKET; no X11 display is in its environment.
start_on_wayland() {
  (cd "$RUN_DIR" && exec env -u DISPLAY WAYLAND_DISPLAY="$1" "$BINARY") >"$OUT" 2>"$ERR" &
  PID=$!
}

# window_state: the atoms of $WINDOW's _NET_WM_STATE, one line.
window_state() { xprop -id "$WINDOW" _NET_WM_STATE 2>/dev/null; }

# client_origin: where $WINDOW's client area is on the screen, "X Y".
client_origin() {
  xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }'
}

# expect_fullscreen: $WINDOW covers the whole screen, marked full-screen.
expect_fullscreen() {
  wait_until "full-screen state of the window" eval 'window_state | grep -q _NET_WM_STATE_FULLSCREEN'
  local size
  size=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }')
  [ "$size" = "${XVFB_SCREEN%x*}" ] || fail "full-screen window is $size, the screen ${XVFB_SCREEN%x*}"
  [ "$(client_origin)" = "0 0" ] || fail "full-screen window at $(client_origin), not at the corner"
}

# frame_extents: the widths of $WINDOW's frame left of and above the client
# area, "LEFT TOP"; nothing while the window manager has not framed it.
frame_extents() {
  xprop -id "$WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' 'NF == 2 { split($2, e, ", "); print e[1], e[3] }'
}

framed() { [ "$(frame_extents | cut -d' ' -f2)" -gt 0 ] 2>/dev/null; }

# expect_windowed WIDTH HEIGHT: $WINDOW is an ordinary framed window of that
# client size whose frame is at the top-left corner of the screen.
expect_windowed() {
  # Framed: a title bar above the client area.
  wait_until "the window's frame" framed
  if window_state | grep -q _NET_WM_STATE_FULLSCREEN; then fail "the window is still full-screen"; fi
  local size extents
  size=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w "x" h }')
  [ "$size" = "$1x$2" ] || fail "windowed client area is $size, expected $1x$2"
  # The frame's left and top widths are where the client area must start.
  extents=$(frame_extents)
  [ "$(client_origin)" = "$extents" ] || fail "client area at $(client_origin), frame extents $extents: the frame is not at the corner"
}

# expect_exit CODE: waits for the program to end and checks its exit code.
expect_exit() {
  local want=$1 code
  wait_until "the end of the program" ended
  wait "$PID"
  code=$?
  PID=""
  [ "$code" = "$want" ] || fail "exit code $code, expected $want"
}

# end_with_escape: a tap of Escape ends the program; it must exit with code 0.
end_with_escape() {
  tap_key Escape
  expect_exit 0
}

# watch_pictures "$@": the start the picture scripts (scene_e2e.sh,
# start_view_e2e.sh) share, given the script's own arguments <lumivar binary>
# <bmp_diff tool> <case>: sets BINARY, BMP_DIFF and CASE, TIMEOUT and WAIT
# (LUMIVAR_E2E_TIMEOUT, LUMIVAR_E2E_WAIT), goes under Xvfb into a scratch
# folder whose run/data links to the repository's data (LUMIVAR_E2E_DATA
# names another) and sources e2e_pictures.sh. LUMIVAR_E2E_KEEP=folder keeps
# the pictures for a person to look at.
# shellcheck disable=SC2034
watch_pictures() {
  local usage
  usage="usage: $(basename "$0") <lumivar binary> <bmp_diff> <case>"
  BINARY=$(absolute "${1:?$usage}")
  BMP_DIFF=$(absolute "${2:?$usage}")
  CASE=${3:?$usage}
  TIMEOUT=${LUMIVAR_E2E_TIMEOUT:-150}  # seconds the case may take in all
  WAIT=${LUMIVAR_E2E_WAIT:-30}         # seconds to wait for one thing to happen
  under_xvfb "$@"
  start_work
  # shellcheck disable=SC2317 # called by cleanup
  before_cleanup() {
    [ -n "${LUMIVAR_E2E_KEEP:-}" ] && mkdir -p "$LUMIVAR_E2E_KEEP" && cp "$WORK"/*.bmp "$LUMIVAR_E2E_KEEP"/ 2>/dev/null
  }
  make_run_dir "$(absolute "${LUMIVAR_E2E_DATA:-$PWD/data}")"
  # shellcheck source-path=SCRIPTDIR source=e2e_pictures.sh
  . "$(dirname "${BASH_SOURCE[0]}")/e2e_pictures.sh"
}

# run_case NAME: runs the function case_NAME and reports the pass.
run_case() {
  declare -F "case_$1" >/dev/null || { echo "unknown case: $1"; exit 2; }
  "case_$1"
  echo "PASS: $1"
}
