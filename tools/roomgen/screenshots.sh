#!/usr/bin/env bash
# Screenshots of the shipped room in the real program, for a person to look
# at: four views (the start, turned towards the stairs, towards the ramps and
# the doorway), each with both textures, lightmap only and base texture only.
#
#   tools/roomgen/screenshots.sh <lumivar binary> <output folder>
#
# Runs the program under Xvfb in a scratch folder whose data/ links to the
# repository's data, drives it with xdotool (F1 hides the menu, I and O switch
# base texture and lightmap, arrows turn, F12 saves) and converts the BMP
# screenshots to PNG with ImageMagick. Turning is timed, so views vary a little.
set -eu
BINARY=$(realpath "${1:?usage: screenshots.sh <lumivar binary> <output folder>}")
OUT=$(realpath -m "${2:?usage: screenshots.sh <lumivar binary> <output folder>}")
DATA=$(realpath "$(dirname "$0")/../../data")
for tool in xvfb-run xdotool convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

if [ -z "${ROOM_SHOTS_INSIDE:-}" ]; then
  export ROOM_SHOTS_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  unset SDL_VIDEODRIVER
  exec timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

WORK=$(mktemp -d)
trap 'kill "${PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/data" "$OUT"
for entry in "$DATA"/*; do ln -s "$entry" "$WORK/data/"; done
(cd "$WORK" && exec "$BINARY") >"$WORK/stdout" 2>"$WORK/stderr" &
PID=$!
WINDOW=""
for _ in $(seq 1 300); do
  WINDOW=$(xdotool search --name '^Lumivar$' 2>/dev/null | head -1)
  [ -n "$WINDOW" ] && break
  sleep 0.1
done
[ -n "$WINDOW" ] || { echo "no Lumivar window" >&2; cat "$WORK/stderr" >&2; exit 1; }
xdotool windowfocus --sync "$WINDOW" >/dev/null 2>&1 || true
sleep 4

SHOT=0
key() { xdotool key --delay 80 "$1"; sleep "${2:-0.5}"; }
# The motion blur needs a few seconds on a still view to settle.
shot() {
  sleep 3
  key F12 1
  convert "$WORK/$(printf 'screen%03d.bmp' "$SHOT")" "$OUT/$1.png"
  SHOT=$((SHOT + 1))
}
turn() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

# Each view three times: both textures, lightmap only (I: base texture
# off), base texture only (O: lightmap off).
modes() {
  shot "$1"
  key i; shot "$1_lightmap"; key i
  key o; shot "$1_base"; key o
}
key F1
modes start
turn Left 0.45; modes stairs
turn Right 0.9; modes ramps
turn Right 0.55; modes doorway
echo "screenshots in $OUT"
