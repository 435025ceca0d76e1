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

# ---------------------------------------------------------------------------
run_case "$CASE"
