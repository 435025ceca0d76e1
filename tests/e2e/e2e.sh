#!/usr/bin/env bash
# End-to-end cases: the real lumivar binary under Xvfb, driven by xdotool.
#
#   e2e.sh <lumivar binary> <case>
#
# Runs from the repository root (the program reads data/ there). Exits 77
# (CTest: skipped) when xvfb-run, xdotool or a tool the case needs (openbox,
# xprop, weston; EXTRA_TOOLS below) is missing.
#
# Adding a case: write a function case_<name> below using the helpers of
# e2e_lib.sh (which also says how keys are sent), and add <name> to
# LUMIVAR_E2E_CASES in tests/e2e/CMakeLists.txt.
set -u

BINARY=${1:?usage: e2e.sh <lumivar binary> <case>}
CASE=${2:?usage: e2e.sh <lumivar binary> <case>}
# shellcheck source-path=SCRIPTDIR source=e2e_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
BINARY=$(absolute "$BINARY")  # cases may run elsewhere
TIMEOUT=${LUMIVAR_E2E_TIMEOUT:-240}  # seconds a case may take in all
WAIT=${LUMIVAR_E2E_WAIT:-90}         # seconds to wait for one thing to happen

# The display-mode cases run on a screen of the shipped init.txt's size
# (1024 x 768), the only mode Xvfb offers, under a window manager that shows
# full-screen and framed windows as a desktop does.
case $CASE in
  f4_rebuild | fullscreen) XVFB_SCREEN=1024x768x24 EXTRA_TOOLS="openbox xprop xwininfo" ;;
  wayland_no_seat) EXTRA_TOOLS=weston ;;
esac

under_xvfb "$@"
start_work

# with_init_text TEXT: the next start_program runs in a folder of its own
# whose data/ holds the repository's data files but TEXT as init.txt.
with_init_text() {
  make_run_dir "$REPOSITORY/data" init.txt
  printf '%s\n' "$1" >"$RUN_DIR/data/init.txt"
}

# ---------------------------------------------------------------------------
# Cases.

# The window opens under its title; Escape ends the program with exit code 0,
# held down as well as tapped quicker than a frame.
case_escape() {
  start_program
  hold_key_until Escape "the end after Escape held" ended
  expect_exit 0
  start_program
  end_with_escape
}

# F4 rebuilds the window in the other mode: the shipped windowed 1024 x 768
# becomes full-screen at that mode, and a second F4 gives the window back,
# framed at the top-left corner; Escape ends with exit code 0.
case_f4_rebuild() {
  with_window_manager
  start_program
  expect_windowed 1024 768
  press_f4
  expect_fullscreen
  press_f4
  expect_windowed 1024 768
  if stderr_has "grafickeho rezimu"; then fail "full-screen was refused"; fi
  end_with_escape
}

# F4 to a mode the display does not have (the screen is 1280 x 1024, the
# shipped size 1024 x 768): the program says so, goes on in a new window
# when nobody answers, and Escape still ends it with exit code 0.
case_refused_mode() {
  start_program
  press_f4
  stderr_has "Chyba pri inicializacii grafickeho rezimu: The graphics mode is not supported." ||
    fail "no message about the refused display mode"
  end_with_escape
}

# Full-screen at the default depth of 16 bits, which the 24-bit screen has no
# mode at: the depth is a preference, so full-screen comes up without a
# message at the screen's size. F4 goes back to a window, Escape ends with
# exit code 0.
case_fullscreen() {
  with_window_manager
  with_init_text "width=1024
height=768
colorbit=16
fullscreen=Y"
  start_program
  expect_fullscreen
  press_f4
  expect_windowed 1024 768
  end_with_escape
  if stderr_has "grafickeho rezimu"; then fail "full-screen was refused"; fi
}

# Without a display the program says so in one line on standard error, with
# how to get one, and ends with exit status 1 at once: no window, no
# question, no frames drawn unseen. Each row: what the environment lacks.
case_no_display() {
  local free=159
  while [ -e "/tmp/.X11-unix/X$free" ]; do free=$((free + 1)); done
  local row start elapsed code lines
  for row in "-u DISPLAY -u WAYLAND_DISPLAY" "-u WAYLAND_DISPLAY DISPLAY=:$free" \
             "-u DISPLAY WAYLAND_DISPLAY=lumivar-none-$$"; do
    start=$(date +%s%N)
    # shellcheck disable=SC2086 # the row is a list of env arguments
    (cd "$RUN_DIR" && exec env $row "$BINARY") >"$OUT" 2>"$ERR"
    code=$?
    elapsed=$((($(date +%s%N) - start) / 1000000))
    [ "$code" = 1 ] || fail "env $row: exit status $code, expected 1"
    [ "$elapsed" -lt 2000 ] || fail "env $row: took $elapsed ms"
    lines=$(wc -l <"$ERR")
    [ "$lines" = 1 ] || fail "env $row: $lines lines on standard error, expected 1"
    stderr_has "no display could be opened" || fail "env $row: the line does not say there is no display"
    stderr_has "Set DISPLAY or WAYLAND_DISPLAY" || fail "env $row: the line does not say how to get one"
    stderr_has "Xvfb" || fail "env $row: the line does not name Xvfb"
  done
}

# Weston's headless backend offers no input seat, on which SDL 2.26's
# Wayland driver crashes while it starts: the program must say why and end
# with status 1 instead. (The Wayland smoke runs in scene_e2e.sh.)
case_wayland_no_seat() {
  start_weston headless-backend.so lumivar-headless
  local code
  (cd "$RUN_DIR" && exec env -u DISPLAY WAYLAND_DISPLAY=lumivar-headless "$BINARY") >"$OUT" 2>"$ERR"
  code=$?
  [ "$code" = 1 ] || fail "under a compositor without a seat: exit status $code, expected 1"
  stderr_has "offers no input seat" || fail "the line does not say that the compositor has no seat"
}

# A folder where init.txt should be is no file: the question is asked (and
# answered No when nobody is there), the window opens, Escape ends with 0.
case_init_folder() {
  make_run_dir "$REPOSITORY/data" init.txt
  mkdir "$RUN_DIR/data/init.txt"
  start_program
  stderr_has "Start FullScreen?: Would You Like To Run In Fullscreen Mode?" || fail "no full-screen question"
  end_with_escape
}

# Installed into a prefix that is then moved elsewhere, and started from /:
# the program finds its data from its own folder, the window opens, Escape
# ends it with 0. The desktop entry and the icon are where desktops look.
# A copy of the program with no data anywhere says where it looked.
case_installed() {
  local build prefix
  build=$(dirname "$BINARY")
  # The install lists what it wrote in the build folder, which is what a
  # user's uninstall reads: the list of a real install stays as it was.
  local manifest=$build/install_manifest.txt status=0
  [ -f "$manifest" ] && cp "$manifest" "$WORK/manifest.saved"
  cmake --install "$build" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 || status=$?
  if [ -f "$WORK/manifest.saved" ]; then mv "$WORK/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  [ "$status" = 0 ] || fail "cmake --install failed: $(cat "$WORK/install.log")"
  prefix=$WORK/moved
  mv "$WORK/prefix" "$prefix"
  local file
  for file in bin/lumivar bin/lumivar-inspect share/lumivar/init.txt share/lumivar/font.bmp \
    share/lumivar/027model/room.ase share/applications/lumivar.desktop \
    share/icons/hicolor/48x48/apps/lumivar.png; do
    [ -f "$prefix/$file" ] || fail "the install has no $file"
  done
  grep -qx "Icon=lumivar" "$prefix/share/applications/lumivar.desktop" || fail "the desktop entry names no icon"

  BINARY=$prefix/bin/lumivar
  RUN_DIR=/
  start_program
  end_with_escape
  if stderr_has "no data folder"; then fail "the installed program did not find its data"; fi

  mkdir "$WORK/lonely"
  cp "$prefix/bin/lumivar" "$WORK/lonely/lumivar"
  (cd / && exec "$WORK/lonely/lumivar") >"$OUT" 2>"$ERR" || fail "a failed start ends with status $?, not 0"
  stderr_has "lumivar: no data folder with font.bmp found; looked in data, $WORK/share/lumivar" ||
    fail "no line naming the folders looked in"
  stderr_has "Chyba pri vytvarani sceny." || fail "no box about the Scene"
}

# Exit statuses of a start that fails: a scene named on the command line
# that cannot be opened ends with 1 (and one line says so); the shipped room
# with a texture missing keeps its boxes and status 0, while the same room
# named on the command line opens with the texture named in one warning.
case_scene_status() {
  local code
  (cd "$RUN_DIR" && exec "$BINARY" "$WORK/no-such-scene.ase") >"$OUT" 2>"$ERR"
  code=$?
  [ "$code" = 1 ] || fail "a named scene that does not exist: status $code, expected 1"
  stderr_has "lumivar: $WORK/no-such-scene.ase could not be opened" || fail "no line says the scene did not open"
  printf '*GEOMOBJECT {\n' >"$WORK/broken.ase"
  (cd "$RUN_DIR" && exec "$BINARY" "$WORK/broken.ase") >"$OUT" 2>"$ERR"
  code=$?
  [ "$code" = 1 ] || fail "a named scene that is broken: status $code, expected 1"

  make_run_dir "$REPOSITORY/data" 027model
  mkdir "$RUN_DIR/data/027model"
  local entry
  for entry in "$REPOSITORY"/data/027model/*; do
    [ "$(basename "$entry")" = plaster.bmp ] || ln -s "$entry" "$RUN_DIR/data/027model/"
  done
  (cd "$RUN_DIR" && exec "$BINARY") >"$OUT" 2>"$ERR"
  code=$?
  [ "$code" = 0 ] || fail "the shipped room without a texture: status $code, expected 0"
  stderr_has "plaster.bmp" || fail "the missing texture's box is not there"
  stderr_has "Chyba pri vytvarani sceny." || fail "no box about the Scene"

  start_program data/027model/room.ase
  wait_until "the warning about the texture" stderr_has "Textures not read: 1 texture drawn in their material's colour"
  stderr_has "027model/plaster.bmp: no such file" || fail "plaster.bmp is not named"
  end_with_escape
}

# ---------------------------------------------------------------------------
run_case "$CASE"
