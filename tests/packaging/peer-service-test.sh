#!/usr/bin/env bash
# Follows README's "Sync two Linux machines" on one machine: installs into a throw-away
# prefix, writes the two configuration files the user unit reads, checks the unit with
# systemd-analyze (verify, and the exposure score of its sandbox), then runs the installed
# peer exactly as the unit's ExecStart says (with systemd's specifiers and variables expanded
# as the user manager would), asks it for a pairing code with the installed `pair`, checks
# that the code reached that terminal and not the service's output, and lists its devices.
#   peer-service-test.sh BUILD_DIRECTORY
set -euo pipefail
build=$1
root=$(mktemp -d)
peer_pid=
pair_pid=
cleanup() {
    [ -n "$pair_pid" ] && kill "$pair_pid" 2>/dev/null || true
    [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null || true
    rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

prefix="$root/prefix"
export HOME="$root/home" XDG_RUNTIME_DIR="$root/run"
export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cmake --install "$build" --prefix "$prefix" >/dev/null
unit="$prefix/share/systemd/user/pellmora-desktop-peer.service"
[ -f "$unit" ] || fail "no user unit installed"
grep -q "^ExecStart=$prefix/bin/desktop-peer serve " "$unit" || fail "ExecStart does not name the installed program"

# The README's steps: the configuration folder, the address and port, the passphrase file.
mkdir -p "$XDG_CONFIG_HOME/pellmora"
chmod 700 "$XDG_CONFIG_HOME/pellmora"
# Below the kernel's range for outgoing ports (32768 and up), which parallel tests use.
port=$(( 20000 + RANDOM % 12000 ))
printf 'PELLMORA_PEER_LISTEN=127.0.0.1\nPELLMORA_PEER_PORT=%s\n' "$port" > "$XDG_CONFIG_HOME/pellmora/desktop-peer.env"
( umask 077; printf 'a long passphrase for the desktop peer\n' > "$XDG_CONFIG_HOME/pellmora/desktop-peer.passphrase" )
[ "$(stat -c %a "$XDG_CONFIG_HOME/pellmora/desktop-peer.passphrase")" = 600 ] || fail "passphrase file is not 0600"

systemd-analyze verify --user "$unit"
# The sandbox, scored without a user manager (none runs here); README quotes the result.
security=$(systemd-analyze security --user --offline=true "$unit" 2>&1) || { echo "$security" >&2; fail "systemd-analyze security failed"; }
score=$(sed -n 's/^→ Overall exposure level for [^:]*: \([0-9.]*\) .*/\1/p' <<<"$security")
[ -n "$score" ] || { echo "$security" >&2; fail "no exposure level"; }
awk -v score="$score" 'BEGIN { exit !(score <= 2.0) }' || { echo "$security" >&2; fail "the unit's exposure level $score is above 2.0"; }

# What the user manager would run: %E and %S expanded, StateDirectory= and RuntimeDirectory=
# created, the environment file read.
mkdir -p -m 700 "$XDG_STATE_HOME/pellmora-desktop-peer" "$XDG_RUNTIME_DIR/pellmora-desktop-peer"
set -a; . "$XDG_CONFIG_HOME/pellmora/desktop-peer.env"; set +a
command=$(sed -n 's/^ExecStart=//p' "$unit")
command=${command//%E/$XDG_CONFIG_HOME}
command=${command//%S/$XDG_STATE_HOME}
command=${command//\$\{PELLMORA_PEER_LISTEN\}/$PELLMORA_PEER_LISTEN}
command=${command//\$\{PELLMORA_PEER_PORT\}/$PELLMORA_PEER_PORT}
out="$root/peer.out"
$command > "$out" 2>&1 < /dev/null &
peer_pid=$!
# The key derivation comes first, several times slower under the sanitizers and load.
for _ in $(seq 600); do
    grep -q '^Desktop peer listening on ' "$out" && break
    kill -0 "$peer_pid" 2>/dev/null || { cat "$out" >&2; fail "the peer stopped"; }
    sleep 0.1
done
grep -q "^Desktop peer listening on 127.0.0.1:$port$" "$out" || { cat "$out" >&2; fail "not listening on $port"; }

# README's pairing step: the code appears on pair's terminal, never in the service's output.
history="$XDG_STATE_HOME/pellmora-desktop-peer/history.json"
shown="$root/pair.out"
"$prefix/bin/desktop-peer" pair --history "$history" > "$shown" 2>&1 < /dev/null &
pair_pid=$!
for _ in $(seq 200); do
    grep -q '^KTXPAIR1\.' "$shown" && break
    sleep 0.1
done
code=$(grep '^KTXPAIR1\.' "$shown") || { cat "$shown" >&2; fail "pair showed no code"; }
grep -qF "$code" "$out" && fail "the service wrote the pairing code"
grep -q 'KTXPAIR1' "$out" && fail "the service wrote a pairing code"
grep -q '^A pairing code was handed to desktop-peer pair' "$out" || { cat "$out" >&2; fail "the service did not log the request"; }

listed=$("$prefix/bin/desktop-peer" devices --history "$history" \
    --passphrase-file "$XDG_CONFIG_HOME/pellmora/desktop-peer.passphrase")
[ "$listed" = "No devices are paired." ] || fail "devices said: $listed"
echo "desktop peer service installed, verified (exposure $score) and serving on 127.0.0.1:$port; pair showed a code the service never wrote"
