#!/usr/bin/env bash
# Every sentence the user can see is in the catalogues, and finished in every language but
# English:
# - lupdate run again over src/ changes no catalogue: each tr() text of the screens, the
#   store, the command line and the QR-code reader, and each sentence the core marks with
#   QT_TRANSLATE_NOOP("pellmora::core", …), has its entry;
# - every entry of a catalogue other than English has a finished translation (each plural
#   form filled in), with the same %1, %2, %n as its English text;
# - no sentence is left as a bare literal in src/ui or src/store, and no failure of the core
#   or the store is thrown with a sentence that is not marked.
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
     "$source"/src/ui/*.cpp "$source"/src/ui/*.h "$source"/src/store/*.cpp "$source"/src/store/*.h |
   grep -v 'not shown'; then
  echo "texts shown without tr() (above)" >&2
  failed=1
fi

# A failure thrown with a bare sentence ("Word …"), on one line or the next, in the core or
# the store. Sentences there are marked so that lupdate finds them.
if python3 - "$source" <<'EOF'
import pathlib, re, sys
source = pathlib.Path(sys.argv[1])
folders = ["text", "crypto", "files", "records", "history", "vault", "imports", "passwords",
           "sync", "background", "platform", "store"]
thrown = re.compile(r'\b\w*(?:Error|Exists|Refused)\s*[({]\s*\{?\s*"([A-Z][a-z]*[ ,\'][^"]*)"')
found = False
for folder in folders:
    for path in sorted((source / "src" / folder).glob("*.[ch]*")):
        # Comment lines blanked, so that a sentence quoted in a comment is not counted.
        text = re.sub(r"(?m)^\s*//.*$", "", path.read_text(encoding="utf-8"))
        for match in thrown.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            print(f"{path.relative_to(source)}:{line}: {match.group(1)}")
            found = True
sys.exit(0 if found else 1)
EOF
then
  echo "sentences thrown without QT_TRANSLATE_NOOP(\"pellmora::core\", …) (above)" >&2
  failed=1
fi

for catalogue in "$source"/translations/pellmora_*.ts; do
  copy="$work/$(basename "$catalogue")"
  cp "$catalogue" "$copy"
  (cd "$source" && "$lupdate" -I src -I "$generated" -locations none -no-obsolete -silent \
     src/*/*.cpp src/*/*.h -ts "$copy")
  if ! diff -u "$catalogue" "$copy"; then
    echo "$(basename "$catalogue") is not current: build the update_translations target" >&2
    failed=1
  fi
  # Checked on the copy lupdate brought up to date, so a sentence missing from the
  # catalogue counts as untranslated too.
  [ "$(basename "$catalogue")" = pellmora_en.ts ] && continue
  if ! python3 - "$copy" <<'EOF'
import re, sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
placeholders = lambda text: sorted(set(re.findall(r"%[0-9n]", text)))
problems = []
for context in root.iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        source = message.findtext("source")
        translation = message.find("translation")
        forms = ([form.text or "" for form in translation.iter("numerusform")]
                 if message.get("numerus") == "yes" else [translation.text or ""])
        if translation.get("type") in ("unfinished", "vanished", "obsolete"):
            problems.append(f"{name}: not translated: {source!r}")
        elif not forms or not all(forms):
            problems.append(f"{name}: a form is empty: {source!r}")
        elif any(placeholders(form) != placeholders(source) for form in forms):
            problems.append(f"{name}: placeholders differ: {source!r}")
for problem in problems:
    print(problem)
sys.exit(1 if problems else 0)
EOF
  then
    echo "$(basename "$catalogue") lacks the translations above" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "every shown text is in the catalogues and translated"
exit "$failed"
