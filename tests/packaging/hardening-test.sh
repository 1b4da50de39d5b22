#!/usr/bin/env bash
# Installs the build into a throw-away prefix (pellmora, pellmora-cli and desktop-peer) and
# checks with readelf that the executables carry the hardening of
# cmake/Hardening.cmake: a stack protector (__stack_chk_fail), FORTIFY (__*_chk), full RELRO
# (a GNU_RELRO segment, BIND_NOW and FLAGS_1 NOW) and PIE (type DYN, FLAGS_1 PIE). Then it
# starts the installed pellmora (offscreen, isolated test mode, no session bus) and the
# installed desktop peer (`serve`), and checks that each running process has a core file
# size limit of 0 and is not dumpable: the kernel hands a non-dumpable process's /proc/PID
# files to root, so both run as an ordinary user (nobody, when the test runs as root) and a
# dumpable process of the same user shows the difference.
#   hardening-test.sh BUILD_DIRECTORY FORTIFIED PROCESS_HARDENING
# FORTIFIED and PROCESS_HARDENING are 1 when the build has them (both 0 in the sanitizer build).
set -euo pipefail
build=$1
fortified=$2
process_hardening=$3

prefix=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$prefix"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }
# await_line PID NAME LOG PATTERN TRIES MISSING: waits up to TRIES fifths of a second for a
# line of LOG that matches PATTERN while the process PID (the program NAME) runs; fails,
# showing LOG, when it ends first or when no such line comes (with MISSING).
await_line() {
  local pid=$1 name=$2 log=$3 pattern=$4 tries=$5 missing=$6
  for _ in $(seq 1 "$tries"); do
    grep -q "$pattern" "$log" && return 0
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "$name ended early"; }
    sleep 0.2
  done
  grep -q "$pattern" "$log" || { cat "$log" >&2; fail "$missing"; }
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for name in pellmora pellmora-cli desktop-peer; do
  binary="$prefix/bin/$name"
  [ -x "$binary" ] || fail "no $name in bin"
  header=$(readelf -hW "$binary")
  dynamic=$(readelf -dW "$binary")
  segments=$(readelf -lW "$binary")
  # Undefined dynamic symbols, without their version: what the binary takes from glibc.
  symbols=$(readelf --dyn-syms -W "$binary" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }')

  grep -Eq '^ *Type: +DYN ' <<<"$header" || fail "$name is not a position-independent executable (ELF type)"
  grep -Eq '\(FLAGS_1\) .*\bPIE\b' <<<"$dynamic" || fail "$name has no PIE flag"
  grep -Eq '^ *GNU_RELRO ' <<<"$segments" || fail "$name has no GNU_RELRO segment"
  grep -Eq '\(BIND_NOW\)|\(FLAGS\) .*\bBIND_NOW\b' <<<"$dynamic" || fail "$name does not bind now"
  grep -Eq '\(FLAGS_1\) .*\bNOW\b' <<<"$dynamic" || fail "$name has no FLAGS_1 NOW"
  grep -qx '__stack_chk_fail' <<<"$symbols" || fail "$name has no stack protector (__stack_chk_fail)"
  if [ "$fortified" = 1 ]; then
    checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$symbols" | grep -vx '__stack_chk_fail' | tr '\n' ' ' || true)
    [ -n "$checked" ] || fail "$name calls no checked glibc function (__*_chk): no FORTIFY"
    echo "$name: stack protector, FORTIFY ($checked), full RELRO, PIE"
  else
    echo "$name: stack protector, full RELRO, PIE (FORTIFY is not part of this build type)"
  fi
done

if [ "$process_hardening" != 1 ]; then
  echo "process hardening is off in this build (the sanitizer build): not dumpable and core limit not checked"
  exit 0
fi

# An ordinary user runs pellmora and the peer: root's own processes have root-owned /proc files anyway.
runner=()
if [ "$(id -u)" = 0 ]; then
  runner=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
fi
run="$prefix/run"
mkdir -p "$run/home" "$run/data" "$run/config" "$run/runtime"
chmod 755 "$prefix"
chmod 700 "$run/runtime"
[ "$(id -u)" = 0 ] && chown -R 65534:65534 "$run"
# A throw-away home and no bus at all: a pellmora the developer has open must not receive this one.
env HOME="$run/home" XDG_DATA_HOME="$run/data" XDG_CONFIG_HOME="$run/config" \
  XDG_RUNTIME_DIR="$run/runtime" QT_QPA_PLATFORM=offscreen \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$run/no-bus" DBUS_SYSTEM_BUS_ADDRESS="unix:path=$run/no-bus" \
  "${runner[@]}" "$prefix/bin/pellmora" --isolated-ui-test >"$run/app.log" 2>&1 &
app=$!
pids+=("$app")
"${runner[@]}" sleep 60 &
dumpable=$!
pids+=("$dumpable")

# The keychain self-check line comes once the window is shown, long after the hardening.
await_line "$app" pellmora "$run/app.log" '^KTX protected Keychain' 100 "pellmora showed no window"

uid=$(awk '/^Uid:/ { print $2 }' "/proc/$app/status")
[ "$uid" != 0 ] || fail "pellmora runs as root, so its /proc files say nothing about dumpable"
[ "$(stat -c %u "/proc/$dumpable/status")" = "$uid" ] ||
  fail "the /proc files of a dumpable process of user $uid are not that user's: the check cannot work here"

# The desktop peer holds its passphrase's key for as long as it serves.
(umask 077; printf 'the peer passphrase of the test\n' > "$run/peer.passphrase")
[ "$(id -u)" = 0 ] && chown 65534:65534 "$run/peer.passphrase"
env HOME="$run/home" XDG_RUNTIME_DIR="$run/runtime" \
  "${runner[@]}" "$prefix/bin/desktop-peer" serve --history "$run/peer-history.json" \
  --passphrase-file "$run/peer.passphrase" >"$run/peer.log" 2>&1 </dev/null &
peer=$!
pids+=("$peer")
await_line "$peer" desktop-peer "$run/peer.log" '^Desktop peer listening on' 150 "desktop-peer did not listen"

for name in pellmora desktop-peer; do
  pid=$app log="$run/app.log"
  [ "$name" = desktop-peer ] && pid=$peer log="$run/peer.log"
  if grep -q "^$name: could not" "$log"; then
    cat "$log" >&2
    fail "$name reported a failed hardening step"
  fi
  core=$(awk '/^Max core file size/ { print $5, $6 }' "/proc/$pid/limits")
  [ "$core" = "0 0" ] || fail "$name may write core files: core file size limit '$core'"
  [ "$(awk '/^Uid:/ { print $2 }' "/proc/$pid/status")" = "$uid" ] || fail "$name does not run as user $uid"
  [ "$(stat -c %u "/proc/$pid/status")" = 0 ] ||
    fail "$name is dumpable: its /proc files belong to user $uid, not root"
  echo "running $name (user $uid): core file size limit 0, not dumpable"
done
