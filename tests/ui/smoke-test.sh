#!/usr/bin/env bash
# Starts the real pellmora on a virtual X display of its own, waits for its window and
# saves a screenshot next to the build: pellmora-smoke.png in the given directory. Then, on
# the same display, shows the vault home with a long login, the editor, both sheets and the
# window at 640 pixels of a real window and saves pellmora-home.png, pellmora-editor.png,
# pellmora-settings.png, pellmora-import.png, pellmora-import-export.png (another app's
# export previewed) and pellmora-640.png.
#   smoke-test.sh PELLMORA_EXECUTABLE OUTPUT_DIRECTORY SHEET_SCREENSHOTS_EXECUTABLE
set -euo pipefail
app=$1
out=$2
sheets=$3
source "$(dirname "${BASH_SOURCE[0]}")/../support/display-session.sh"

# Without Xvfb this exits with 77, which counts as a failure here (no skip code is set).
start_xvfb 1280x800x24
export DISPLAY=":$number"

# A throw-away home, so the user's own vault and settings are never touched.
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
# No session bus: a pellmora the developer has open must not receive this one's launch.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$app" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")

for _ in $(seq 1 100); do
  if xwininfo -root -tree 2>/dev/null | grep -q '"Pellmora"'; then
    break
  fi
  kill -0 "$app_pid" 2>/dev/null || { echo "pellmora ended early" >&2; cat "$work/app.log" >&2; exit 1; }
  sleep 0.2
done
xwininfo -root -tree | grep -q '"Pellmora"' || { echo "no Pellmora window appeared" >&2; exit 1; }
sleep 1 # let it paint
kill -0 "$app_pid" || { echo "pellmora ended" >&2; exit 1; }
import -window root "$out/pellmora-smoke.png"
[ -s "$out/pellmora-smoke.png" ] || { echo "no screenshot" >&2; exit 1; }
# The self-check runs on the pool after the window is shown; it may print later.
for _ in $(seq 150); do
  grep -qx "KTX protected Keychain .*" "$work/app.log" && break
  sleep 0.2
done
grep -qx "KTX protected Keychain .*" "$work/app.log" ||
  { echo "no keychain self-check line" >&2; cat "$work/app.log" >&2; exit 1; }
echo "window shown; screenshot in $out/pellmora-smoke.png"

shots=(home editor settings import import-export 640)
for sheet in "${shots[@]}"; do rm -f "$out/pellmora-$sheet.png"; done
"$sheets" "$out"
for sheet in "${shots[@]}"; do
  [ -s "$out/pellmora-$sheet.png" ] || { echo "no $sheet screenshot" >&2; exit 1; }
done
