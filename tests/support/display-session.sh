# Sourced by with-xvfb.sh, with-weston.sh and the window's smoke test: a work folder removed at the end together with
# every process started into `pids`, `skip` (exit 77, the test is skipped), an Xvfb on a free
# display number, and the command run under its time limit.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
skip() {
  echo "skipped: $*" >&2
  exit 77
}

#   start_xvfb SCREEN (WIDTHxHEIGHTxDEPTH)
# Starts an Xvfb and sets `number` to its display number; skips when Xvfb is not installed
# or does not start.
start_xvfb() {
  command -v Xvfb >/dev/null || skip "Xvfb is not installed"
  # Xvfb picks a free display number and writes it to the descriptor we give it.
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  if ! read -r -t 20 number <&"$display_fd"; then
    cat "$work/xvfb.log" >&2
    skip "Xvfb did not start"
  fi
}

#   run_limited SECONDS COMMAND [ARGUMENTS...]
# Runs the command, stops it after SECONDS and exits with its status. When it was stopped,
# says so and shows the files named in `logs_when_stopped`.
logs_when_stopped=()
run_limited() {
  local limit=$1
  shift
  # In the background, so a stop request reaches the trap at once.
  timeout --kill-after=5 "$limit" "$@" &
  local command_pid=$!
  pids+=("$command_pid")
  local status=0
  wait "$command_pid" || status=$?
  if [ "$status" -eq 124 ]; then
    echo "stopped after $limit seconds" >&2
    for log in "${logs_when_stopped[@]}"; do cat "$log" >&2; done
  fi
  exit "$status"
}
