#!/usr/bin/env bash
# End-to-end walk-through: the real lumivar binary under Xvfb, driven by
# xdotool, observed through the screenshots that F12 writes.
#
#   scene_e2e.sh <lumivar binary> <bmp_diff tool> <case>
#
# Runs the program in a scratch folder whose data/ links to the repository's
# data files (LUMIVAR_E2E_DATA names another data folder), so screenshots land
# there. Exits 77 (CTest: skipped) when xvfb-run or xdotool is missing.
#
# Pictures are compared with bmp_diff: the share of pixels that differ
# clearly. A still view converges to the same picture however the motion blur
# got there, so "same" allows almost nothing and "changed" asks for a visible
# part of the window.
set -u

BINARY=${1:?usage: scene_e2e.sh <lumivar binary> <bmp_diff> <case>}
BMP_DIFF=${2:?usage: scene_e2e.sh <lumivar binary> <bmp_diff> <case>}
CASE=${3:?usage: scene_e2e.sh <lumivar binary> <bmp_diff> <case>}
SKIP=77
absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
BINARY=$(absolute "$BINARY")
BMP_DIFF=$(absolute "$BMP_DIFF")
TIMEOUT=${LUMIVAR_E2E_TIMEOUT:-150}  # seconds the case may take in all

if [ -z "${LUMIVAR_E2E_INSIDE:-}" ]; then
  for tool in xvfb-run xdotool xauth; do
    command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit $SKIP; }
  done
  export LUMIVAR_E2E_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  unset SDL_VIDEODRIVER
  exec timeout "$TIMEOUT" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

WORK=$(mktemp -d)
# LUMIVAR_E2E_KEEP=folder keeps the pictures for a person to look at.
keep() { [ -n "${LUMIVAR_E2E_KEEP:-}" ] && mkdir -p "$LUMIVAR_E2E_KEEP" && cp "$WORK"/*.bmp "$LUMIVAR_E2E_KEEP"/ 2>/dev/null; }
trap 'kill "${PID:-}" 2>/dev/null; keep; rm -rf "$WORK"' EXIT
OUT=$WORK/stdout
ERR=$WORK/stderr
RUN_DIR=$WORK/run
DATA=${LUMIVAR_E2E_DATA:-$PWD/data}
mkdir -p "$RUN_DIR/data"
DATA=$(absolute "$DATA")
for entry in "$DATA"/*; do ln -s "$entry" "$RUN_DIR/data/"; done

fail() {
  echo "FAIL: $*"
  echo "--- program stderr:"; cat "$ERR" 2>/dev/null
  exit 1
}

start_program() {
  (cd "$RUN_DIR" && exec "$BINARY") >"$OUT" 2>"$ERR" &
  PID=$!
  WINDOW=""
  for _ in $(seq 1 300); do
    WINDOW=$(xdotool search --name '^Lumivar$' 2>/dev/null | head -1)
    [ -n "$WINDOW" ] && break
    kill -0 "$PID" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window titled Lumivar"
  xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
}

# After F4 the window is made again: wait for one that is not $WINDOW.
wait_for_new_window() {
  local old=$WINDOW id
  for _ in $(seq 1 300); do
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

# xdotool holds each key for the delay: long enough for a frame to see it.
send_key() { xdotool key --delay 150 "$@"; }
hold_key() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# shot NAME: F12, wait for the next screenNNN.bmp, keep it as NAME.bmp.
SHOTS=0
shot() {
  local file
  file=$(printf '%s/screen%03d.bmp' "$RUN_DIR" "$SHOTS")
  send_key F12
  for _ in $(seq 1 100); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  [ -s "$file" ] || fail "F12 wrote no $(basename "$file")"
  sleep 0.3  # let the write finish
  cp "$file" "$WORK/$1.bmp"
  SHOTS=$((SHOTS + 1))
}

# still NAME: screenshots a second apart until two in a row agree (the
# motion blur has converged, however slowly frames come), kept as NAME.bmp.
still() {
  shot "$1"
  for _ in $(seq 1 15); do
    sleep 1
    shot "$1.next"
    if awk -v d="$(difference "$1" "$1.next")" 'BEGIN { exit !(d < 0.001) }'; then
      return 0
    fi
    mv "$WORK/$1.next.bmp" "$WORK/$1.bmp"
  done
  fail "the picture does not settle for $1"
}

difference() { "$BMP_DIFF" diff "$WORK/$1.bmp" "$WORK/$2.bmp" || fail "cannot compare $1 and $2"; }
# Below 0.2 % of the pixels: the same picture.
expect_same() {
  local d; d=$(difference "$1" "$2")
  awk -v d="$d" 'BEGIN { exit !(d < 0.002) }' || fail "$1 and $2 differ ($d): $3"
}
# Above 0.5 % of the pixels: something changed.
expect_changed() {
  local d; d=$(difference "$1" "$2")
  awk -v d="$d" 'BEGIN { exit !(d > 0.005) }' || fail "$1 and $2 are the same ($d): $3"
}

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

# Start with the menu shown; the language goes back and forth and survives
# two rebuilds of window and Scene; F1 hides the menu, W walks, Space jumps
# and lands where it took off; Escape ends with exit code 0.
case_walkthrough() {
  start_program
  sleep 1
  still english
  [ -s "$RUN_DIR/screen000.bmp" ] || fail "the first screenshot is not screen000.bmp"
  local size geometry
  size=$("$BMP_DIFF" size "$WORK/english.bmp") || fail "screen000.bmp is no 24-bit BMP"
  geometry=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }')
  [ "$size" = "$geometry" ] || fail "screenshot is $size, the window $geometry"

  send_key ctrl+l
  still slovak
  expect_changed english slovak "Ctrl+L changes the menu's language"
  send_key ctrl+l
  still english_again
  expect_same english english_again "Ctrl+L twice gives English again"

  send_key ctrl+l
  send_key F4
  wait_for_new_window
  sleep 1  # the new window takes keys only once it is up and focused
  send_key F4
  wait_for_new_window
  sleep 1
  still slovak_rebuilt
  expect_same slovak slovak_rebuilt "the language survives F4 there and back"
  expect_changed english slovak_rebuilt "after F4 the menu is still Slovak"

  send_key F1
  still hidden
  expect_changed slovak_rebuilt hidden "F1 hides the menu"

  hold_key w 1
  still walked
  expect_changed hidden walked "W walks"

  send_key space
  sleep 0.25
  shot jumping
  expect_changed walked jumping "Space lifts the view"
  still landed
  expect_same walked landed "the jump lands where it took off"

  send_key Escape
  expect_exit 0
}

declare -F "case_$CASE" >/dev/null || { echo "unknown case: $CASE"; exit 2; }
"case_$CASE"
echo "PASS: $CASE"
