#!/usr/bin/env bash
# End-to-end cases: the real lumivar binary under Xvfb, driven by xdotool.
#
#   e2e.sh <lumivar binary> <case>
#
# Runs from the repository root (the program reads data/ there). Exits 77
# (CTest: skipped) when xvfb-run or xdotool is missing.
#
# Adding a case: write a function case_<name> below using the helpers, and
# add <name> to LUMIVAR_E2E_CASES in tests/e2e/CMakeLists.txt.
#
# Keys: the program sees a key only if it is still down when a frame runs (a
# press and release drained before the same frame are never seen), and a
# frame of the full room on a software renderer can take a good part of a
# second. So keys are held until their effect shows (hold_key_until) or for
# LUMIVAR_E2E_HOLD seconds (press_key). The X server's auto-repeat is off,
# so holding a key sends one key-down.
set -u

BINARY=${1:?usage: e2e.sh <lumivar binary> <case>}
CASE=${2:?usage: e2e.sh <lumivar binary> <case>}
case $BINARY in /*) ;; *) BINARY=$PWD/$BINARY ;; esac  # cases may run elsewhere
SKIP=77
TIMEOUT=${LUMIVAR_E2E_TIMEOUT:-240}  # seconds a case may take in all
WAIT=${LUMIVAR_E2E_WAIT:-90}         # seconds to wait for one thing to happen
HOLD=${LUMIVAR_E2E_HOLD:-1.5}        # seconds press_key holds a key down

if [ -z "${LUMIVAR_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xdotool xauth; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit $SKIP; }
  done
  export LUMIVAR_E2E_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  # Under a sanitizer build, the OpenGL driver's own leaks at exit are not
  # the program's; memory errors still end it.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
  unset SDL_VIDEODRIVER
  # -ardelay: auto-repeat starts only after a minute, i.e. never here.
  exec timeout "$TIMEOUT" xvfb-run -a -s "-screen 0 1280x1024x24 -ardelay 60000" "$0" "$@"
fi

# ---------------------------------------------------------------------------
# Helpers. After start_program: $PID is the program, $WINDOW its window id,
# $OUT and $ERR files with what it printed.
WORK=$(mktemp -d)
trap 'kill "${PID:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
OUT=$WORK/stdout
ERR=$WORK/stderr
REPOSITORY=$PWD
RUN_DIR=$PWD
TICKS=$(awk "BEGIN { print int($WAIT * 10) }")  # polls of 0.1 s in $WAIT

fail() {
  echo "FAIL: $*"
  echo "--- program stderr:"; cat "$ERR" 2>/dev/null
  exit 1
}

running() { [ -n "${PID:-}" ] && kill -0 "$PID" 2>/dev/null; }

# with_init_text TEXT: the next start_program runs in a folder of its own
# whose data/ holds the repository's data files but TEXT as init.txt.
with_init_text() {
  RUN_DIR=$WORK/run
  mkdir -p "$RUN_DIR/data"
  for entry in "$REPOSITORY"/data/*; do
    [ "$(basename "$entry")" = init.txt ] || ln -s "$entry" "$RUN_DIR/data/"
  done
  printf '%s\n' "$1" >"$RUN_DIR/data/init.txt"
}

# start_program: launches the binary and waits for its window "Lumivar".
start_program() {
  (cd "$RUN_DIR" && exec "$BINARY") >"$OUT" 2>"$ERR" &
  PID=$!
  WINDOW=""
  for _ in $(seq 1 "$TICKS"); do
    WINDOW=$(xdotool search --name '^Lumivar$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    running || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window titled Lumivar"
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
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
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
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

# press_key KEY: holds KEY down for $HOLD seconds.
press_key() {
  xdotool keydown "$1"
  sleep "$HOLD"
  xdotool keyup "$1"
}

# press_f4: F4 until the window is torn down, then the rebuilt window.
press_f4() {
  hold_key_until F4 "the window's teardown after F4" window_gone
  wait_until "a new window after F4" new_window
}

# end_with_escape: Escape ends the program; it must exit with code 0.
end_with_escape() {
  hold_key_until Escape "the end after Escape" ended
  expect_exit 0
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

# ---------------------------------------------------------------------------
# Cases.

# The window opens under its title; Escape ends the program with exit code 0.
case_escape() {
  start_program
  end_with_escape
}

# F4 rebuilds the window in the other mode. The Xvfb screen (1280 x 1024) has
# no 1024 x 768 mode, so the program says so, goes on in a new window when
# nobody answers, and Escape still ends it with exit code 0.
case_f4_rebuild() {
  start_program
  press_f4
  stderr_has "Chyba pri inicializacii grafickeho rezimu: The graphics mode is not supported." ||
    fail "no message about the refused display mode"
  end_with_escape
}

# Full-screen at the screen's own mode (Xvfb's 1280 x 1024) needs no
# message; F4 goes back to a window, Escape ends with exit code 0.
case_fullscreen() {
  with_init_text "width=1280
height=1024
colorbit=32
fullscreen=Y"
  start_program
  press_f4
  end_with_escape
  if stderr_has "grafickeho rezimu"; then fail "full-screen was refused"; fi
}

# ---------------------------------------------------------------------------
declare -F "case_$CASE" >/dev/null || { echo "unknown case: $CASE"; exit 2; }
"case_$CASE"
echo "PASS: $CASE"
