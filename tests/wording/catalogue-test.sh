#!/usr/bin/env bash
# Every text the screens show goes through tr(), and the catalogue in translations/ holds
# every one of them: lupdate run again over the sources changes nothing in it, and no
# sentence is left as a bare literal in src/ui.
#   catalogue-test.sh LUPDATE SOURCE-FOLDER GENERATED-FOLDER
set -euo pipefail
lupdate=$1
source=$2
generated=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
# A literal that reads like a sentence ("Word word…") outside tr(); lines marked
# "not shown" hold texts compared with, never displayed.
if grep -nE '(QStringLiteral|QLatin1String|QString::fromUtf8)\("[A-Z][a-z]+ ' \
     "$source"/src/ui/*.cpp "$source"/src/ui/*.h | grep -v 'not shown'; then
  echo "texts shown without tr() (above)" >&2
  failed=1
fi

for catalogue in "$source"/translations/pellmora_*.ts; do
  copy="$work/$(basename "$catalogue")"
  cp "$catalogue" "$copy"
  (cd "$source" && "$lupdate" -I src -I "$generated" -locations none -no-obsolete -silent \
     src/store/*.cpp src/store/*.h src/ui/*.cpp src/ui/*.h src/cli/*.cpp src/cli/*.h \
     src/platform/QrCodeImage.* \
     -ts "$copy")
  if ! diff -u "$catalogue" "$copy"; then
    echo "$(basename "$catalogue") is not current: build the update_translations target" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every shown text is in the catalogue"
exit "$failed"
