#!/usr/bin/env bash
# End-to-end walk-through: the real lumivar binary under Xvfb, driven by
# xdotool, observed through the screenshots that F12 writes.
#
#   scene_e2e.sh <lumivar binary> <bmp_diff tool> <case>
#
# Runs the program in a scratch folder whose data/ links to the repository's
# data files (LUMIVAR_E2E_DATA names another data folder), so screenshots land
# there. Exits 77 (CTest: skipped) when xvfb-run or xdotool is missing (or
# weston, for the Wayland case).
#
# Pictures are compared with bmp_diff: the share of pixels that differ
# clearly. A still view converges to the same picture however the motion blur
# got there, so "same" allows almost nothing and "changed" asks for a visible
# part of the window.
set -u

[ "${3:-}" = wayland ] && EXTRA_TOOLS="weston xwininfo"
# shellcheck source-path=SCRIPTDIR source=e2e_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
# Pictures: shot, seen, still and the comparisons (e2e_pictures.sh).
watch_pictures "$@"

# Mouse, in window pixels. The shipped menu has 25 lines (multitexturing and
# anisotropy are there on Mesa), centred in the 800 x 600 text grid of 16-unit
# rows from row 6 on; menu_point LINE gives the middle of a line, at the
# middle of the window's width.
MENU_FIRST_ROW=6
menu_point() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }')
  echo "$geometry" | awk -v line="$1" -v first="$MENU_FIRST_ROW" '{ print int($1 / 2), int((first + line + 0.5) * 16 * $2 / 600) }'
}
# hover LINE: the pointer moves onto a menu line, through the window's own
# motion events.
hover() {
  # shellcheck disable=SC2046 # two numbers
  xdotool mousemove --window "$WINDOW" $(menu_point "$1")
  sleep 0.5  # a frame sees the move and selects the line
}
pointer() { xdotool getmouselocation --shell | awk -F= '/^X/ { x = $2 } /^Y/ { y = $2 } END { print x, y }'; }
pointer_at() { [ "$(pointer)" = "$1" ]; }
MOTION_BLUR=2
WIRE_FRAME=15
TEXTURING=16

# ---------------------------------------------------------------------------

# Start with the menu shown; the language goes back and forth and survives
# two rebuilds of window and Scene (seen on the window: F12 pictures hold
# no menu); F1 hides the menu at once, without a trail, and F12 pictures
# with the menu shown and hidden are the same while the view stands still;
# W walks, Space jumps and lands where it took off; Escape ends with exit
# code 0.
case_walkthrough() {
  command -v import >/dev/null 2>&1 || { echo "skipped: import (ImageMagick) is not installed"; exit $SKIP; }
  start_program
  sleep 1
  still english
  [ -s "$RUN_DIR/screen000.bmp" ] || fail "the first screenshot is not screen000.bmp"
  local size geometry
  size=$("$BMP_DIFF" size "$WORK/english.bmp") || fail "screen000.bmp is no 24-bit BMP"
  geometry=$(xdotool getwindowgeometry --shell "$WINDOW" | awk -F= '/^WIDTH/ { w = $2 } /^HEIGHT/ { h = $2 } END { print w, h }')
  [ "$size" = "$geometry" ] || fail "screenshot is $size, the window $geometry"
  still english_seen seen

  tap ctrl+l
  still slovak seen
  expect_changed english_seen slovak "Ctrl+L changes the menu's language"
  tap ctrl+l
  still english_again seen
  expect_same english_seen english_again "Ctrl+L twice gives English again"

  tap ctrl+l
  press_f4
  sleep 1  # the new window takes keys only once it is up and focused
  press_f4
  sleep 1
  still slovak_rebuilt seen
  expect_same slovak slovak_rebuilt "the language survives F4 there and back"
  expect_changed english_seen slovak_rebuilt "after F4 the menu is still Slovak"
  still menu_shot

  # F1 down until the window shows a change: the first picture after the
  # menu went, as early as the frames allow, where a trail would be strongest.
  xdotool keydown F1
  for _ in $(seq 1 "$TICKS"); do
    seen hidden_at_once
    changed slovak_rebuilt hidden_at_once && break
    sleep 0.1
  done
  xdotool keyup F1
  still hidden
  still hidden_seen seen
  expect_changed slovak_rebuilt hidden_seen "F1 hides the menu"
  expect_same hidden_at_once hidden_seen "the menu leaves no trail once hidden"
  expect_same menu_shot hidden "an F12 picture with the menu shown holds no menu"
  expect_same english hidden "nor does the first one, taken before any rebuild"

  press_key w 1
  still walked
  expect_changed hidden walked "W walks"

  press_key space 0.2
  shot jumping
  expect_changed walked jumping "Space lifts the view"
  still landed
  # The same place, seen again above the floor (the landing may stand a few
  # millimetres higher than the take-off; with the room's small floor tiles
  # that moved 8.6 % of the whole picture once). Landing anywhere else
  # changes far more, as the picture in the air shows.
  local up down
  up=$(upper_difference walked jumping)
  down=$(upper_difference walked landed)
  awk -v u="$up" -v d="$down" 'BEGIN { exit !(d < 0.02 && d < u / 5) }' ||
    fail "walked and landed differ above the floor ($down, in the air $up): the jump lands where it took off"

  end_with_escape
}

# The menu and mouse look worked by the mouse alone, as xdotool moves and
# clicks it (no global pointer state on Xvfb): hovering a line selects it
# (Right then works that line), a click toggles the line under the pointer,
# moving the mouse with the menu hidden turns the view and moving it back
# turns it back, the menu comes back with the pointer where it was, and
# dragging the motion-blur slider to its left end freezes the picture.
case_menu_mouse() {
  start_program
  sleep 1
  hover $TEXTURING
  still textured
  xdotool click 1
  still untextured
  expect_room_changed textured untextured "a click on the Texturing line turns texturing off"

  hover $WIRE_FRAME
  still wire_hovered
  tap Right
  still wire
  expect_room_changed wire_hovered wire "Right works the line the pointer selected (Wire frame)"

  local before
  before=$(pointer)
  tap F1  # mouse look on: the pointer goes to the centre of the screen
  still look_ahead
  local centre_x=$((1024 / 2)) centre_y=$((768 / 2))
  xdotool mousemove $((centre_x + 100)) $centre_y
  still look_right
  expect_room_changed look_ahead look_right "moving the mouse right turns the view"
  xdotool mousemove $((centre_x - 100)) $centre_y
  still look_back
  expect_same look_ahead look_back "moving the mouse back turns the view back"

  tap F1  # the menu again, with the pointer back where it was
  wait_until "the pointer's return to $before" pointer_at "$before"

  hover $MOTION_BLUR
  xdotool mousedown 1
  for _ in 1 2 3 4; do
    xdotool mousemove_relative -- -60 0
    sleep 0.3
  done
  xdotool mouseup 1
  hover $WIRE_FRAME
  still frozen
  tap Left  # wire frame off: a new picture of the room, blended in at opacity 0
  sleep 1
  still frozen_still
  expect_same frozen frozen_still "after dragging Motion blur to 0 nothing new shows"

  end_with_escape
}

# Natively on Wayland, under weston nested in Xvfb (its seat is the X
# keyboard and pointer): the program starts, F12 writes pictures, and mouse
# look turns the view through relative pointer motion, since a Wayland
# client cannot warp the pointer; a tap of Escape ends it with exit code 0.
case_wayland() {
  start_weston x11-backend.so lumivar-wayland
  # The pointer waits off weston's window (1024 x 768 on the 1280 x 1024
  # screen): weston gives a surface the pointer focus, which mouse look needs,
  # reliably only when the pointer comes into its window.
  xdotool mousemove 1200 1000
  start_on_wayland lumivar-wayland
  # Keys reach the program once its surface is up and has weston's keyboard
  # focus: F12 until the first picture is there.
  local first=$RUN_DIR/screen000.bmp
  for _ in $(seq 1 $((TICKS / 5))); do
    running || fail "the program ended on Wayland before its first picture"
    [ -s "$first" ] && break
    wayland_key F12
    sleep 0.5
  done
  [ -s "$first" ] || fail "F12 wrote no screen000.bmp on Wayland"
  # A tap sent before the first picture came may still write one more.
  sleep 1
  SHOTS=$(find "$RUN_DIR" -maxdepth 1 -name 'screen*.bmp' | wc -l)
  # The pointer comes over the surface that is up now: its pointer focus.
  xdotool mousemove 512 384 sleep 0.3 mousemove 520 384 sleep 0.3 mousemove 512 384
  wayland_key F1  # menu hidden, mouse look on
  sleep 2
  wayland_shot ahead
  xdotool mousemove 562 384 sleep 0.3 mousemove 612 384
  sleep 2
  wayland_shot right
  expect_room_changed ahead right "moving the mouse turns the view on Wayland"
  wayland_key Escape
  expect_exit 0
}
# wayland_key KEY: a tap through weston's window.
wayland_key() { xdotool windowfocus "$COMPOSITOR" key "$1" 2>/dev/null; }
# wayland_shot NAME: a tap of F12, the next screenNNN.bmp kept as NAME.bmp.
wayland_shot() {
  local file
  file=$(printf '%s/screen%03d.bmp' "$RUN_DIR" "$SHOTS")
  wayland_key F12
  wait_until "the picture $(basename "$file")" test -s "$file"
  sleep 0.3  # let the write finish
  cp "$file" "$WORK/$1.bmp"
  SHOTS=$((SHOTS + 1))
}

# write_box_scene FOLDER: box.ase in FOLDER, one wall facing the start point
# two metres ahead, textured with wall.bmp beside it (plaster, light).
write_box_scene() {
  mkdir -p "$1"
  cp "$REPOSITORY/data/027model/plaster.bmp" "$1/wall.bmp"
  cat >"$1/box.ase" <<'ASE'
*3DSMAX_ASCIIEXPORT	200
*MATERIAL_LIST {
	*MATERIAL_COUNT 1
	*MATERIAL 0 {
		*MATERIAL_NAME "wall"
		*MAP_DIFFUSE {
			*BITMAP "wall.bmp"
		}
	}
}
*GEOMOBJECT {
	*NODE_NAME "wall"
	*MESH {
		*MESH_NUMVERTEX 4
		*MESH_NUMFACES 2
		*MESH_VERTEX_LIST {
			*MESH_VERTEX 0	-30	20	-10
			*MESH_VERTEX 1	30	20	-10
			*MESH_VERTEX 2	30	20	30
			*MESH_VERTEX 3	-30	20	30
		}
		*MESH_FACE_LIST {
			*MESH_FACE 0:	A:	0 B:	1 C:	2
			*MESH_FACE 1:	A:	0 B:	2 C:	3
		}
		*MESH_NUMTVERTEX 4
		*MESH_TVERTLIST {
			*MESH_TVERT 0	0	0	0
			*MESH_TVERT 1	1	0	0
			*MESH_TVERT 2	1	1	0
			*MESH_TVERT 3	0	1	0
		}
		*MESH_NUMTVFACES 2
		*MESH_TFACELIST {
			*MESH_TFACE 0	0	1	2
			*MESH_TFACE 1	0	2	3
		}
	}
	*MATERIAL_REF 0
}
ASE
}

# shot_until_changed NAME FROM: screenshots until one differs from FROM.bmp
# (the program has picked up a change by itself), kept as NAME.bmp.
shot_until_changed() {
  for _ in $(seq 1 "$WAIT"); do
    shot "$1"
    awk -v d="$(difference "$2" "$1")" 'BEGIN { exit !(d > 0.005) }' && return 0
    sleep 1
  done
  fail "$1 never differed from $2"
}

# From a folder without data/, a scene given on the command line: its
# texture is found beside it, the data (font, init.txt) beside the source
# tree; F5 picks up a texture saved over the old one. Escape ends with 0.
case_scene_reload() {
  write_box_scene "$WORK/rooms"
  RUN_DIR=$WORK/elsewhere
  mkdir -p "$RUN_DIR"
  start_program ../rooms/box.ase
  if stderr_has "no data folder"; then fail "the data beside the source tree was not found"; fi
  sleep 1  # the window takes keys only once it is up and focused
  still plaster
  cp "$REPOSITORY/data/027model/iron.bmp" "$WORK/rooms/wall.bmp"
  still plaster_unchanged
  expect_same plaster plaster_unchanged "without F5 (and without --watch) the old texture stays"
  # Held for a while, so that a slow frame sees it: one reload per press
  # however long it is held (the X server's auto-repeat is off).
  press_key F5 2
  still iron
  expect_changed plaster iron "F5 reloads the texture"
  end_with_escape
}

# --watch: a texture saved over the old one shows by itself; a scene saved
# broken keeps the last good one on screen and says so; Escape ends with 0.
case_scene_watch() {
  write_box_scene "$WORK/rooms"
  start_program --watch "$WORK/rooms/box.ase"
  sleep 1
  still plaster
  cp "$REPOSITORY/data/027model/iron.bmp" "$WORK/rooms/wall.bmp"
  shot_until_changed iron plaster
  still iron_settled
  printf '*GEOMOBJECT {\n\t*MESH {\n' >"$WORK/rooms/box.ase"
  wait_until "the line about the failed reload" stderr_has "was not reloaded"
  stderr_has "the previous scene stays" || fail "the failed reload does not say the previous scene stays"
  running || fail "a failed reload ended the program"
  still kept
  expect_same iron_settled kept "a failed reload keeps the picture"
  end_with_escape
}

# A scene of another format given on the command line (the COLLADA room
# Blender wrote, read through assimp): it opens without a message and shows
# its own room, not the shipped one; F5 reads it again; Escape ends with 0.
case_other_format() {
  local fixtures=$REPOSITORY/tests/scenefile/fixtures
  mkdir -p "$WORK/rooms"
  cp "$fixtures/door_room.dae" "$fixtures/wood.bmp" "$WORK/rooms/"
  start_program
  sleep 1
  still shipped
  end_with_escape
  start_program "$WORK/rooms/door_room.dae"
  sleep 1
  if stderr_has "this build has no assimp" || stderr_has "no reader takes this file"; then
    echo "skipped: this build reads no COLLADA"
    tap_key Escape
    exit $SKIP
  fi
  if stderr_has "Error"; then fail "the COLLADA scene did not open: $(cat "$ERR")"; fi
  still door
  expect_changed shipped door "the COLLADA room replaces the shipped one"
  press_key F5 2
  sleep 1
  if stderr_has "was not reloaded"; then fail "F5 did not read the COLLADA scene again"; fi
  running || fail "F5 ended the program"
  still door_again
  expect_same door door_again "F5 keeps the view of the same scene"
  end_with_escape
}

# A scene dropped on the window (as a file manager drops it) replaces the
# shipped room in the same window, the language stays; a dropped file that is
# no scene changes nothing; Escape ends with 0.
case_drop() {
  local drop=${LUMIVAR_E2E_XDND_DROP:-}
  [ -x "$drop" ] || { echo "skipped: no xdnd_drop tool"; exit $SKIP; }
  command -v import >/dev/null 2>&1 || { echo "skipped: import (ImageMagick) is not installed"; exit $SKIP; }
  write_box_scene "$WORK/rooms"
  start_program
  sleep 1
  tap ctrl+l
  still slovak_room
  "$drop" "$WINDOW" "$WORK/rooms/box.ase" || fail "the window did not take the dropped scene"
  still slovak_box
  expect_changed slovak_room slovak_box "the dropped scene replaces the room"
  still slovak_box_seen seen  # the menu: F12 pictures leave it out
  window_gone && fail "the drop made a new window"
  tap ctrl+l
  still english_box seen
  expect_changed slovak_box_seen english_box "the menu was still Slovak after the drop"
  "$drop" "$WINDOW" "$WORK/rooms/wall.bmp" || fail "the window did not take the dropped picture"
  wait_until "the line about the dropped picture" stderr_has "is not a scene file (the formats read are"
  still english_box_again seen
  expect_same english_box english_box_again "a dropped picture changes nothing"
  end_with_escape
}

run_case "$CASE"
