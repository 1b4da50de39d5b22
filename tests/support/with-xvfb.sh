#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb on a free display number), with
# the xcb platform, and stops the display afterwards.
#   with-xvfb.sh SECONDS COMMAND [ARGUMENTS...]
# The command is stopped after SECONDS. Exits 77 (the test is skipped) only when Xvfb is
# not installed or does not start; otherwise with the command's status.
set -euo pipefail
limit=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/display-session.sh"

start_xvfb 640x480x24
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

run_limited "$limit" "$@"
