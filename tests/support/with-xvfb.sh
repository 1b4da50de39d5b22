#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (Xvfb on a free display number), with
# the xcb platform, and stops the display afterwards.
#   with-xvfb.sh SECONDS COMMAND [ARGUMENTS...]
# The command is stopped after SECONDS. Exits 77 (the test is skipped) only when Xvfb is
# not installed or does not start; otherwise with the command's status.
set -euo pipefail
limit=$1
shift
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

command -v Xvfb >/dev/null || { echo "skipped: Xvfb is not installed" >&2; exit 77; }
# Xvfb picks a free display number and writes it to the descriptor we give it.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
if ! read -r -t 20 number <&"$display_fd"; then
  echo "skipped: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 77
fi
export DISPLAY=":$number" QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# In the background, so a stop request reaches the trap at once.
timeout --kill-after=5 "$limit" "$@" &
command_pid=$!
pids+=("$command_pid")
status=0
wait "$command_pid" || status=$?
[ "$status" -ne 124 ] || echo "stopped after $limit seconds" >&2
exit "$status"
