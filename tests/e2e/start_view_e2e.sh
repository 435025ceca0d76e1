#!/usr/bin/env bash
# End-to-end start of scenes opened by name: the real lumivar binary under
# Xvfb, driven by xdotool, observed through the screenshots that F12 writes.
#
#   start_view_e2e.sh <lumivar binary> <bmp_diff tool> <case>
#
# The scenes are boxes the test writes as ASCII scene exports, far from the
# origin or over nothing, with a camera or with textures that cannot be read.
# Exits 77 (CTest: skipped) when xvfb-run or xdotool is missing.
set -u

# shellcheck source-path=SCRIPTDIR source=e2e_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
watch_pictures "$@"

# write_boxes FILE BOX...: FILE, written by the test as an ASCII scene export
# (z up, tenths of a metre) of boxes and nothing else, no floor under them.
# Each BOX is "X0 Y0 Z0 SIZE BITMAP": a cube of SIZE file units from that
# corner, with a material of its own, light red, whose diffuse map is BITMAP
# ("-" for none). Then the text of CAMERA, when set: a camera object.
write_boxes() {
  local file=$1 b=0 box x0 y0 z0 size bitmap
  shift
  local boxes=("$@")
  {
    printf '*3DSMAX_ASCIIEXPORT\t200\n*MATERIAL_LIST {\n\t*MATERIAL_COUNT %d\n' "${#boxes[@]}"
    for box in "${boxes[@]}"; do
      read -r x0 y0 z0 size bitmap <<<"$box"
      printf '\t*MATERIAL %d {\n\t\t*MATERIAL_NAME "box%d"\n\t\t*MATERIAL_DIFFUSE 0.9000\t0.3000\t0.3000\n' "$b" "$b"
      [ "$bitmap" != - ] && printf '\t\t*MAP_DIFFUSE {\n\t\t\t*BITMAP "%s"\n\t\t}\n' "$bitmap"
      printf '\t}\n'
      b=$((b + 1))
    done
    printf '}\n'
    b=0
    for box in "${boxes[@]}"; do
      write_box_object "$box" "$b"
      b=$((b + 1))
    done
    [ -n "${CAMERA:-}" ] && printf '%s\n' "$CAMERA"
  } >"$file"
  return 0
}

# write_box_object "X0 Y0 Z0 SIZE BITMAP" MATERIAL: one box's *GEOMOBJECT.
write_box_object() {
  local x0 y0 z0 size i=0 face corner z a b c material=$2
  read -r x0 y0 z0 size _ <<<"$1"
  local x1=$((x0 + size)) y1=$((y0 + size)) z1=$((z0 + size))
  printf '*GEOMOBJECT {\n\t*NODE_NAME "box%d"\n\t*MESH {\n\t\t*MESH_NUMVERTEX 8\n\t\t*MESH_NUMFACES 12\n' "$material"
  printf '\t\t*MESH_VERTEX_LIST {\n'
  for z in "$z0" "$z1"; do
    for corner in "$x0 $y0" "$x1 $y0" "$x1 $y1" "$x0 $y1"; do
      printf '\t\t\t*MESH_VERTEX %d\t%s\t%d\n' "$i" "${corner/ /$'\t'}" "$z"
      i=$((i + 1))
    done
  done
  printf '\t\t}\n\t\t*MESH_FACE_LIST {\n'
  i=0
  # Counter-clockwise seen from outside: bottom, top, then the four sides.
  for face in "0 2 1" "0 3 2" "4 5 6" "4 6 7" "0 1 5" "0 5 4" "3 7 6" "3 6 2" "0 4 7" "0 7 3" "1 2 6" "1 6 5"; do
    read -r a b c <<<"$face"
    printf '\t\t\t*MESH_FACE %d:\tA:\t%d B:\t%d C:\t%d\n' "$i" "$a" "$b" "$c"
    i=$((i + 1))
  done
  printf '\t\t}\n\t}\n\t*MATERIAL_REF %d\n}\n' "$material"
}

# lit_middle NAME: the share of NAME.bmp's middle third that is not black.
lit_middle() { "$BMP_DIFF" lit-middle "$WORK/$1.bmp" | cut -d' ' -f1; }
expect_lit_middle() {
  awk -v l="$(lit_middle "$1")" 'BEGIN { exit !(l > 0.2) }' || fail "the middle of $1 is dark ($(lit_middle "$1")): $2"
}
expect_dark_middle() {
  awk -v l="$(lit_middle "$1")" 'BEGIN { exit !(l < 0.02) }' || fail "the middle of $1 is lit ($(lit_middle "$1")): $2"
}

# An object 250 m from the origin, and one hanging 25 m below it with
# nothing under it, each opened by name: the first picture shows it, the
# viewer does not fall (one line says gravitation is off); after turning
# and walking away, F2 brings the same view back. Escape ends with 0.
case_start_view() {
  mkdir -p "$WORK/rooms"
  write_boxes "$WORK/rooms/far.ase" "2500 -10 0 20 -"
  write_boxes "$WORK/rooms/hanging.ase" "-40 -40 -280 80 -"
  local scene
  for scene in far hanging; do
    SHOTS=0
    rm -f "$RUN_DIR"/screen*.bmp
    start_program "$WORK/rooms/$scene.ase"
    sleep 1
    still "${scene}_first"
    expect_lit_middle "${scene}_first" "the $scene scene at once"
    stderr_has "gravitation is off" || fail "no line says gravitation is off over nothing ($scene)"
    tap F1
    press_key Left 2
    press_key w 2
    still "${scene}_away"
    expect_dark_middle "${scene}_away" "turned and walked away from the $scene scene"
    tap F2
    still "${scene}_back"
    expect_same "${scene}_first" "${scene}_back" "F2 frames the $scene scene again"
    end_with_escape
  done
}

# A scene with a camera object starts at that camera: a box seen close up
# from its -x side, not the framing view that F2 gives.
case_scene_camera() {
  mkdir -p "$WORK/rooms"
  CAMERA=$(printf '%s\n' '*CAMERAOBJECT {' '	*NODE_NAME "Camera01"' '	*CAMERA_TYPE Target' \
    '	*NODE_TM {' '		*NODE_NAME "Camera01"' '		*TM_ROW3 2470.0000	0.0000	10.0000' '	}' \
    '	*NODE_TM {' '		*NODE_NAME "Camera01.Target"' '		*TM_ROW3 2510.0000	0.0000	10.0000' '	}' '}')
  write_boxes "$WORK/rooms/camera.ase" "2500 -10 0 20 -"
  start_program "$WORK/rooms/camera.ase"
  sleep 1
  still at_camera
  expect_lit_middle at_camera "the box seen from the scene's camera"
  tap F2
  still framed
  expect_room_changed at_camera framed "the camera's view is not the framing view"
  end_with_escape
}

# Textures a named scene cannot read: two missing, one there in a format no
# reader takes. The scene opens, one line names each with its reason, and
# the boxes are drawn in their material's light red. Escape ends with 0.
case_missing_textures() {
  mkdir -p "$WORK/rooms"
  printf 'DDS |not a picture this program reads' >"$WORK/rooms/picture.dds"
  write_boxes "$WORK/rooms/missing.ase" "-10 200 -10 20 gone.bmp" "40 200 -10 20 picture.dds" \
    "-60 200 -10 20 C:\\maps\\away.tga"
  start_program "$WORK/rooms/missing.ase"
  sleep 1
  still untextured
  expect_lit_middle untextured "the scene opens without its textures"
  stderr_has "Textures not read: 3 textures drawn in their material's colour" || fail "no box names the textures"
  stderr_has "texture $WORK/rooms/gone.bmp: " || fail "gone.bmp is not named"
  stderr_has "away.tga: " || fail "away.tga is not named"
  stderr_has "texture $WORK/rooms/picture.dds: " || fail "picture.dds is not named"
  if stderr_has "picture.dds: no such file" || stderr_has "Nen"; then fail "picture.dds is there, not missing"; fi
  local red green
  read -r _ red green _ <<<"$("$BMP_DIFF" lit-middle "$WORK/untextured.bmp")"
  [ "$red" -gt $((green + 60)) ] || fail "the boxes are not light red ($red, $green)"
  end_with_escape
}

run_case "$CASE"
