#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks the desktop integration there: the
# launcher entry passes desktop-file-validate, the backup type is known to shared-mime-info
# as a kind of JSON for *.pellmoravault, the entry, the D-Bus service, the icon and the
# AppStream metadata carry the application's identifier, the entry and the service start the
# pellmora of this prefix, and the manual pages are in place.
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
[ -x "$prefix/bin/pellmora-cli" ] || fail "no pellmora-cli in bin"
desktop="$share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no $id.desktop"
desktop-file-validate "$desktop"
grep -qx 'DBusActivatable=true' "$desktop" || fail "the entry is not D-Bus activatable"
grep -qx "MimeType=$mime;" "$desktop" || fail "the entry does not open $mime"
grep -qx "Exec=$prefix/bin/pellmora %U" "$desktop" || fail "the entry does not start this pellmora with files"
grep -qx "TryExec=$prefix/bin/pellmora" "$desktop" || fail "the entry does not try this pellmora"

service="$share/dbus-1/services/$id.service"
grep -qx "Name=$id" "$service" || fail "the D-Bus service is not named $id"
grep -qx "Exec=$prefix/bin/pellmora" "$service" || fail "the D-Bus service does not start this pellmora"
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no icon named $id"
grep -q "<id>$id</id>" "$share/metainfo/$id.metainfo.xml" || fail "no AppStream metadata for $id"
for page in pellmora pellmora-cli desktop-peer; do
  gzip -t "$share/man/man1/$page.1.gz" || fail "no compressed manual page for $page"
done

update-mime-database "$share/mime"
grep -qx "50:$mime:\*.pellmoravault" "$share/mime/globs2" || fail "*.pellmoravault is not $mime"
grep -qx "$mime application/json" "$share/mime/subclasses" || fail "$mime is no kind of JSON"
echo "desktop integration installed and valid under $prefix"
