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
set -u

BINARY=${1:?usage: e2e.sh <lumivar binary> <case>}
CASE=${2:?usage: e2e.sh <lumivar binary> <case>}
SKIP=77
TIMEOUT=${LUMIVAR_E2E_TIMEOUT:-60}  # seconds a case may take in all

if [ -z "${LUMIVAR_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xdotool xauth; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit $SKIP; }
  done
  export LUMIVAR_E2E_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  unset SDL_VIDEODRIVER
  exec timeout "$TIMEOUT" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

# ---------------------------------------------------------------------------
# Helpers. After start_program: $PID is the program, $WINDOW its window id,
# $OUT and $ERR files with what it printed.
WORK=$(mktemp -d)
trap 'kill "${PID:-}" 2>/dev/null; rm -rf "$WORK"' EXIT
OUT=$WORK/stdout
ERR=$WORK/stderr

fail() {
  echo "FAIL: $*"
  echo "--- program stderr:"; cat "$ERR" 2>/dev/null
  exit 1
}

# with_init_text TEXT: the next start_program runs in a folder of its own
# whose data/ holds the repository's data files but TEXT as init.txt.
RUN_DIR=$PWD
with_init_text() {
  RUN_DIR=$WORK/run
  mkdir -p "$RUN_DIR/data"
  for entry in "$OLDPWD_REPO"/data/*; do
    [ "$(basename "$entry")" = init.txt ] || ln -s "$entry" "$RUN_DIR/data/"
  done
  printf '%s\n' "$1" >"$RUN_DIR/data/init.txt"
}
OLDPWD_REPO=$PWD

# start_program: launches the binary and waits for its window "Lumivar".
start_program() {
  (cd "$RUN_DIR" && exec "$BINARY") >"$OUT" 2>"$ERR" &
  PID=$!
  WINDOW=""
  for _ in $(seq 1 200); do
    WINDOW=$(xdotool search --name '^Lumivar$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    kill -0 "$PID" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window titled Lumivar"
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
}

# wait_for_stderr TEXT: waits until the program has printed TEXT (a fixed
# string) on standard error, e.g. the line of a message box.
wait_for_stderr() {
  for _ in $(seq 1 200); do
    grep -qF -- "$1" "$ERR" 2>/dev/null && return 0
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  fail "no \"$1\" on standard error"
}

# wait_for_new_window: waits for a window titled Lumivar other than $WINDOW
# (after F4 rebuilt it) and focuses it.
wait_for_new_window() {
  local old=$WINDOW id
  for _ in $(seq 1 200); do
    id=$(xdotool search --name '^Lumivar$' 2>/dev/null | grep -vx "$old" | head -1)
    if [ -n "$id" ]; then
      WINDOW=$id
      xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
      return 0
    fi
    kill -0 "$PID" 2>/dev/null || fail "the program ended while its window was rebuilt"
    sleep 0.1
  done
  fail "no new window titled Lumivar"
}

# send_key KEY...: real key presses to the focused window (xdotool key names).
send_key() { xdotool key --delay 50 "$@"; }

# expect_exit CODE: waits for the program to end and checks its exit code.
expect_exit() {
  local want=$1 code
  for _ in $(seq 1 200); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$PID" 2>/dev/null && fail "the program is still running"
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
  sleep 0.5
  send_key Escape
  expect_exit 0
}

# F4 rebuilds the window in the other mode. The Xvfb screen (1280 x 1024) has
# no 1024 x 768 mode, so the program says so, goes on in a new window when
# nobody answers, and Escape still ends it with exit code 0.
case_f4_rebuild() {
  start_program
  sleep 0.5
  send_key F4
  wait_for_stderr "Chyba pri inicializacii grafickeho rezimu: The graphics mode is not supported."
  wait_for_new_window
  sleep 0.5
  send_key Escape
  expect_exit 0
}

# Full-screen at the screen's own mode (Xvfb's 1280 x 1024) needs no
# message; F4 goes back to a window, Escape ends with exit code 0.
case_fullscreen() {
  with_init_text "width=1280
height=1024
colorbit=32
fullscreen=Y"
  start_program
  sleep 0.5
  send_key F4
  wait_for_new_window
  sleep 0.5
  send_key Escape
  expect_exit 0
  if grep -q "grafickeho rezimu" "$ERR"; then fail "full-screen was refused"; fi
}

# ---------------------------------------------------------------------------
declare -F "case_$CASE" >/dev/null || { echo "unknown case: $CASE"; exit 2; }
"case_$CASE"
echo "PASS: $CASE"
