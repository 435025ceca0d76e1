# shellcheck shell=bash
# Pictures for the end-to-end scripts that watch what the program shows
# (scene_e2e.sh, start_view_e2e.sh): F12 screenshots and the window as the X
# server shows it, waited on until they settle, compared with bmp_diff.
# Sourced after start_work, with $BMP_DIFF, $RUN_DIR and $WORK set.

# tap KEY: a plain press and release, quicker than a frame; every key used
# with it acts once per press.
tap() { tap_key "$1"; }

# shot NAME: F12, wait for the next screenNNN.bmp, keep it as NAME.bmp.
SHOTS=0
shot() {
  local file
  file=$(printf '%s/screen%03d.bmp' "$RUN_DIR" "$SHOTS")
  # Held until the file is there: one picture per press.
  xdotool keydown F12
  for _ in $(seq 1 "$TICKS"); do
    [ -s "$file" ] && break
    sleep 0.1
  done
  xdotool keyup F12
  [ -s "$file" ] || fail "F12 wrote no $(basename "$file")"
  sleep 0.3  # let the write finish
  cp "$file" "$WORK/$1.bmp"
  SHOTS=$((SHOTS + 1))
}

# seen NAME: the window as the X server shows it, kept as NAME.bmp. Unlike
# an F12 picture it holds the menu, the help page and the frame rate.
seen() {
  import -window "$WINDOW" -type TrueColor "BMP3:$WORK/$1.bmp" 2>>"$WORK/import.log" ||
    fail "cannot read the window's picture: $(tail -n 1 "$WORK/import.log")"
}

# still NAME [CAPTURE]: pictures taken by CAPTURE (shot, the default, or
# seen) a second apart until three in a row agree (the motion blur has
# converged, however slowly frames come), kept as NAME.bmp. Two were not
# enough at a few frames a second: the room's small bright lamps and sun
# patches, still fading in, changed too few pixels in one second to tell.
still() {
  local capture=${2:-shot} agreed=0
  "$capture" "$1"
  for _ in $(seq 1 20); do
    sleep 1
    "$capture" "$1.next"
    if awk -v d="$(difference "$1" "$1.next")" 'BEGIN { exit !(d < 0.001) }'; then
      agreed=$((agreed + 1))
    else
      agreed=0
    fi
    mv "$WORK/$1.next.bmp" "$WORK/$1.bmp"
    [ "$agreed" -ge 2 ] && return 0
  done
  fail "the picture does not settle for $1"
}

difference() { "$BMP_DIFF" diff "$WORK/$1.bmp" "$WORK/$2.bmp" || fail "cannot compare $1 and $2"; }
# The same over the upper half, above the horizon of a level view: far walls
# and the ceiling, which a viewer standing a few millimetres higher or lower
# does not move by a pixel. The ground test counts the viewer as standing up
# to a hundredth of its radius above the floor (5 mm), and a few millimetres
# at eye height move the near floor's tile edges by pixels.
upper_difference() { "$BMP_DIFF" diff-upper "$WORK/$1.bmp" "$WORK/$2.bmp" || fail "cannot compare $1 and $2"; }
# Below 0.2 % of the pixels: the same picture.
expect_same() {
  local d; d=$(difference "$1" "$2")
  awk -v d="$d" 'BEGIN { exit !(d < 0.002) }' || fail "$1 and $2 differ ($d): $3"
}
# Above 0.5 % of the pixels: something changed.
changed() { awk -v d="$(difference "$1" "$2")" 'BEGIN { exit !(d > 0.005) }'; }
expect_changed() {
  changed "$1" "$2" || fail "$1 and $2 are the same ($(difference "$1" "$2")): $3"
}
# Above 5 % of the pixels: the room itself changed, not a line of text.
expect_room_changed() {
  local d; d=$(difference "$1" "$2")
  awk -v d="$d" 'BEGIN { exit !(d > 0.05) }' || fail "$1 and $2 differ by $d only: $3"
}
