#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks the desktop integration there: the
# launcher entry passes desktop-file-validate, the backup type is known to shared-mime-info
# as a kind of JSON for *.pellmoravault, and the entry, the D-Bus service and the icon
# carry the application's identifier.
#   install-test.sh BUILD_DIRECTORY BUNDLE_ID BACKUP_MIME_TYPE
set -euo pipefail
build=$1
id=$2
mime=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
share="$prefix/share"
fail() { echo "$*" >&2; exit 1; }

[ -x "$prefix/bin/pellmora" ] || fail "no pellmora in bin"
desktop="$share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no $id.desktop"
desktop-file-validate "$desktop"
grep -qx 'DBusActivatable=true' "$desktop" || fail "the entry is not D-Bus activatable"
grep -qx "MimeType=$mime;" "$desktop" || fail "the entry does not open $mime"
grep -q '^Exec=.*/pellmora %U$' "$desktop" || fail "the entry does not pass files on"

service="$share/dbus-1/services/$id.service"
grep -qx "Name=$id" "$service" || fail "the D-Bus service is not named $id"
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon named $id"

update-mime-database "$share/mime"
grep -qx "50:$mime:\*.pellmoravault" "$share/mime/globs2" || fail "*.pellmoravault is not $mime"
grep -qx "$mime application/json" "$share/mime/subclasses" || fail "$mime is no kind of JSON"
echo "desktop integration installed and valid under $prefix"
