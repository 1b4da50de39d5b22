#!/usr/bin/env bash
# Builds the Debian packages from the already built tree (cpack, into a throw-away folder)
# and checks them: each holds exactly its files, owned by root with the usual modes; their
# dependencies come from dpkg-shlibdeps and resolve on this Debian (apt-get install
# --simulate); the unpacked pellmora answers --version without a display and desktop-peer
# --help lists every command; the launcher entry, the AppStream metadata, the manual pages
# and the changelog are valid; and lintian finds no error (its warnings are printed).
#   debian-package-test.sh BUILD_DIRECTORY BUNDLE_ID BACKUP_MIME_TYPE VERSION DEBIAN_VERSION
set -euo pipefail
build=$1
id=$2
mime=$3
version=$4
debian_version=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the packages"
fi
arch=$(dpkg --print-architecture)
app=pellmora_${debian_version}_$arch.deb
peer=pellmora-desktop-peer_${debian_version}_$arch.deb
built=$(cd "$work/out" && ls -1 -- *.deb | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$app" "$peer" | sort | tr '\n' ' ')
[ "$built" = "$wanted" ] || fail "cpack built '$built', not '$wanted'"
app="$work/out/$app"
peer="$work/out/$peer"

# "mode owner path" of every file in a package, folders left out.
contents() {
  dpkg-deb --fsys-tarfile "$1" | tar -tv | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $1, $2, $6 }' | sort
}
expect_contents() {
  local package=$1 expected
  expected=$(sort)
  if [ "$(contents "$package")" != "$expected" ]; then
    diff <(echo "$expected") <(contents "$package") >&2 || true
    fail "$(basename "$package") does not hold the expected files (- expected, + found)"
  fi
}
for package in "$app" "$peer"; do
  odd=$(dpkg-deb --fsys-tarfile "$package" | tar -tv | awk '$1 ~ /^d/ && ($1 != "drwxr-xr-x" || $2 != "root/root")')
  [ -z "$odd" ] || fail "$(basename "$package") has folders not root's or not 0755: $odd"
done
expect_contents "$app" <<EOF
-rwxr-xr-x root/root /usr/bin/pellmora
-rwxr-xr-x root/root /usr/bin/pellmora-cli
-rw-r--r-- root/root /usr/share/applications/$id.desktop
-rw-r--r-- root/root /usr/share/dbus-1/services/$id.service
-rw-r--r-- root/root /usr/share/doc/pellmora/changelog.Debian.gz
-rw-r--r-- root/root /usr/share/doc/pellmora/copyright
-rw-r--r-- root/root /usr/share/icons/hicolor/scalable/apps/$id.svg
-rw-r--r-- root/root /usr/share/man/man1/pellmora-cli.1.gz
-rw-r--r-- root/root /usr/share/man/man1/pellmora.1.gz
-rw-r--r-- root/root /usr/share/metainfo/$id.metainfo.xml
-rw-r--r-- root/root /usr/share/mime/packages/${mime#application/x-}.xml
EOF
expect_contents "$peer" <<EOF
-rwxr-xr-x root/root /usr/bin/desktop-peer
-rw-r--r-- root/root /usr/lib/systemd/user/pellmora-desktop-peer.service
-rw-r--r-- root/root /usr/share/doc/pellmora-desktop-peer/changelog.Debian.gz
-rw-r--r-- root/root /usr/share/doc/pellmora-desktop-peer/copyright
-rw-r--r-- root/root /usr/share/man/man1/desktop-peer.1.gz
EOF

# Depends: what dpkg-shlibdeps found (versioned library packages) and what Qt loads at run
# time. The desktop peer has no window, so it needs no widgets.
depends() { dpkg-deb -f "$1" Depends | tr ',' '\n' | sed 's/^ *//'; }
for wanted in 'libc6 (>= ' 'libqt6widgets6 (>= ' 'libssl3 (>= ' 'libsecret-1-0 (>= ' qt6-qpa-plugins; do
  depends "$app" | grep -qF -- "$wanted" || fail "pellmora does not depend on '$wanted': $(depends "$app" | tr '\n' ' ')"
done
for wanted in 'libc6 (>= ' 'libqt6network6 (>= ' 'libssl3 (>= '; do
  depends "$peer" | grep -qF -- "$wanted" || fail "pellmora-desktop-peer does not depend on '$wanted': $(depends "$peer" | tr '\n' ' ')"
done
! depends "$peer" | grep -q '^libqt6widgets6' || fail "pellmora-desktop-peer depends on Qt Widgets"
for package in "$app" "$peer"; do
  [ "$(dpkg-deb -f "$package" Version)" = "$debian_version" ] || fail "$(basename "$package") is not version $debian_version"
done

# Each package installs on its own: apt finds every dependency in this machine's lists.
for package in "$app" "$peer"; do
  name=$(dpkg-deb -f "$package" Package)
  if ! apt-get install --simulate "$package" >"$work/apt.log" 2>&1; then
    cat "$work/apt.log" >&2
    fail "the dependencies of $name do not resolve"
  fi
  grep -Eq "^Inst $name |^$name is already the newest version" "$work/apt.log" ||
    { cat "$work/apt.log" >&2; fail "apt-get would not install $name"; }
done

root="$work/root"
dpkg-deb -x "$app" "$root"
dpkg-deb -x "$peer" "$root"

# No display and no bus: --version must answer before Qt looks for either.
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DBUS_SESSION_BUS_ADDRESS \
  "$root/usr/bin/pellmora" --version) || fail "pellmora --version failed without a display"
[ "$answer" = "Pellmora $version" ] || fail "pellmora --version said '$answer'"
help=$("$root/usr/bin/desktop-peer" --help) || fail "desktop-peer --help failed"
for command in backup serve devices revoke; do
  grep -Eq "^(usage:)? *desktop-peer $command " <<<"$help" || fail "desktop-peer --help does not show '$command': $help"
done

share="$root/usr/share"
desktop-file-validate "$share/applications/$id.desktop"
grep -qx 'Exec=/usr/bin/pellmora %U' "$share/applications/$id.desktop" || fail "the entry does not start /usr/bin/pellmora"
grep -qx 'Exec=/usr/bin/pellmora' "$share/dbus-1/services/$id.service" || fail "the D-Bus service does not start /usr/bin/pellmora"
grep -q '^ExecStart=/usr/bin/desktop-peer serve ' "$root/usr/lib/systemd/user/pellmora-desktop-peer.service" ||
  fail "the user unit does not start /usr/bin/desktop-peer"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
grep -q "<id>$id</id>" "$share/metainfo/$id.metainfo.xml" || fail "the AppStream id is not $id"

for page in "$share/man/man1/pellmora.1.gz" "$share/man/man1/pellmora-cli.1.gz" \
            "$share/man/man1/desktop-peer.1.gz"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
for doc in "$share/doc/pellmora" "$share/doc/pellmora-desktop-peer"; do
  zcat "$doc/changelog.Debian.gz" >"$work/changelog"
  [ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$debian_version" ] ||
    fail "$doc/changelog.Debian.gz does not begin with version $debian_version"
done

# lintian: errors fail the test; warnings and notes are shown.
if ! lintian --fail-on error --display-info "$app" "$peer" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log" >&2
  fail "lintian found errors"
fi
cat "$work/lintian.log"
echo "built $(basename "$app") and $(basename "$peer"): contents, dependencies, programs and lintian checked"
