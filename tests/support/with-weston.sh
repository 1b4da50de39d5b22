#!/usr/bin/env bash
# Runs a command as a client of a Weston compositor of its own, with Qt's wayland platform,
# and stops the compositor afterwards.
#   with-weston.sh [--seat] SECONDS COMMAND [ARGUMENTS...]
# Without --seat, Weston runs on its headless backend, which in Weston 10 has no seat: no
# keyboard, no pointer and so no clipboard for any client. With --seat, Weston runs on its
# X11 backend inside an Xvfb of its own, which gives it one seat with a keyboard and a
# pointer; the X server is only Weston's screen and input, the command sees no DISPLAY.
# The command gets an XDG_RUNTIME_DIR of its own (0700) and is stopped after SECONDS.
# Exits 77 (the test is skipped) only when Weston, Qt's wayland plugin or Xvfb is missing or
# Weston does not start; otherwise with the command's status.
set -euo pipefail
seat=no
if [ "${1:-}" = --seat ]; then
  seat=yes
  shift
fi
limit=$1
shift
source "$(dirname "${BASH_SOURCE[0]}")/display-session.sh"

command -v weston >/dev/null || skip "weston is not installed"
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  skip "Qt's wayland platform plugin is not installed (qt6-wayland)"

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=wayland-test
backend=(--backend=headless-backend.so)
if [ "$seat" = yes ]; then
  start_xvfb 1280x800x24
  backend=(--backend=x11-backend.so --use-pixman)
  export DISPLAY=":$number"
fi
# No idle time-out: the compositor must not blank and lock its screen during a test.
weston "${backend[@]}" --socket="$socket" --idle-time=0 --width=1024 --height=768 \
  --no-config >"$work/weston.log" 2>&1 &
weston_pid=$!
pids+=("$weston_pid")
unset DISPLAY
# Weston listens before its shell is up; the shell's helper starting says it is.
started=no
for _ in $(seq 100); do
  if [ -S "$XDG_RUNTIME_DIR/$socket" ] && grep -q "launching '.*weston-desktop-shell'" "$work/weston.log"; then
    started=yes
    break
  fi
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$started" != yes ]; then
  cat "$work/weston.log" >&2
  skip "weston did not start"
fi
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
# Window decorations drawn by Qt would need a plugin and only add moving parts.
export QT_WAYLAND_DISABLE_WINDOWDECORATION=1
# Qt 6.4's Wayland input method asks the seat's text input for the writing direction when it
# draws a text cursor, and crashes when the compositor has no seat (the headless one): the
# compose input method reads the keyboard layout instead.
export QT_IM_MODULE=compose

logs_when_stopped=("$work/weston.log")
run_limited "$limit" "$@"
