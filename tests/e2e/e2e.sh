#!/usr/bin/env bash
# End-to-end cases: the real lumivar binary under Xvfb, driven by xdotool.
#
#   e2e.sh <lumivar binary> <case>
#
# Runs from the repository root (the program reads data/ there). Exits 77
# (CTest: skipped) when xvfb-run or xdotool is missing.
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

# ---------------------------------------------------------------------------
run_case "$CASE"
