#!/usr/bin/env bash
# Screenshots of the shipped room in the real program, for a person to look
# at: one view for each feature (the start, the stairs, the gallery and its
# open edge, the ramps and platform, the slab, the block, the pillars, the
# doorway and the side room with its wedge), the same viewpoints as the
# generator's --preview, each with both textures, lightmap only and base
# texture only.
#
#   tools/roomgen/screenshots.sh <lumivar binary> <output folder> [scene.ase]
#
# With a scene, the program walks through it instead of the shipped room
# (lumivar-bake's rebake of the room, say), from the same viewpoints.
#
# Runs the program under Xvfb in a scratch folder whose data/ links to the
# repository's data, drives it with xdotool (F1 hides the menu, G and K turn
# gravity and collision off to fly, R goes back to the start, arrows turn,
# W flies ahead, Home rises, Page Up and Down pitch, I and O switch base
# texture and lightmap, F12 saves) and converts the BMP screenshots to PNG
# with ImageMagick. Moves are timed, so views vary a little.
set -eu
BINARY=$(realpath "${1:?usage: screenshots.sh <lumivar binary> <output folder>}")
OUT=$(realpath -m "${2:?usage: screenshots.sh <lumivar binary> <output folder>}")
SCENE=${3:+$(realpath "$3")}
DATA=$(realpath "$(dirname "$0")/../../data")
for tool in xvfb-run xdotool convert; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done

if [ -z "${ROOM_SHOTS_INSIDE:-}" ]; then
  export ROOM_SHOTS_INSIDE=1 LUMIVAR_NONINTERACTIVE=1
  unset SDL_VIDEODRIVER
  exec timeout 900 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

WORK=$(mktemp -d)
trap 'kill "${PID:-}" 2>/dev/null || true; rm -rf "$WORK"' EXIT
mkdir -p "$WORK/data" "$OUT"
for entry in "$DATA"/*; do ln -s "$entry" "$WORK/data/"; done
(cd "$WORK" && exec "$BINARY" ${SCENE:+"$SCENE"}) >"$WORK/stdout" 2>"$WORK/stderr" &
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
# Full speed: 5 m/s ahead and up, 1.5 rad/s turning and pitching.
seconds() { awk -v a="$1" -v r="$2" 'BEGIN { a = a < 0 ? -a : a; printf "%.3f", a / r }'; }
hold() { [ "$(awk -v t="$2" 'BEGIN { print (t > 0.005) }')" = 1 ] || return 0; turn "$1" "$2"; }
turnBy() {  # degrees, positive to the left
  local t; t=$(seconds "$1" 85.94)
  if awk -v d="$1" 'BEGIN { exit !(d > 0) }'; then hold Left "$t"; else hold Right "$t"; fi
}
# view NAME X EYE_Y Z YAW PITCH (metres, degrees; yaw 0 looks along -z,
# positive turns left; pitch positive looks up): from the start, turn towards
# (X, Z), fly there, rise to the eye height, turn to the view and pitch.
view() {
  local heading distance
  heading=$(awk -v x="$2" -v z="$4" 'BEGIN { print (x == 0 && z == 0) ? 0 : atan2(-x, -z) * 57.29578 }')
  distance=$(awk -v x="$2" -v z="$4" 'BEGIN { print sqrt(x * x + z * z) }')
  key r 0.3
  turnBy "$heading"
  hold w "$(seconds "$distance" 5)"
  hold Home "$(seconds "$(awk -v y="$3" 'BEGIN { print y - 0.5 }')" 5)"
  turnBy "$(awk -v a="$5" -v h="$heading" 'BEGIN { print a - h }')"
  local pitch; pitch=$(seconds "$6" 85.94)
  if awk -v p="$6" 'BEGIN { exit !(p > 0) }'; then hold Prior "$pitch"; else hold Next "$pitch"; fi
  modes "$1"
}
key F1
key g
key k
view start 0 0.5 0 0 0
view stairs -4.6 0.5 -8.0 35 6
view gallery 5.5 1.9 -16.8 70 -6
view gallery_edge 0 1.9 -16.2 180 -14
view ramps 6.6 0.5 1.0 8 4
view slab 4.0 0.5 -9.8 -62 8
view block -2.2 0.5 -4.0 80 0
view pillars 0 0.5 5.0 -8 10
view doorway 4.6 0.5 0.6 -122 4
view side_room 9.0 0.5 5.4 -58 0
echo "screenshots in $OUT"
