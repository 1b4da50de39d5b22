#!/usr/bin/env bash
# No text written for the Mac or for Windows is left in what the application shows: every
# phrase below has a Linux wording of its own. The keychain self-check lines on standard
# output ("KTX protected Keychain …") stay as they are, since scripts read them.
#   linux-wording-test.sh SOURCE-FOLDER
set -euo pipefail
src=$1
phrases=(
  "Mac vault" "Touch ID" "Face ID" "this Mac" "the Mac " "System Settings"
  "Windows personal app" "on Windows" "Tap Sync now" "for Mac" "first Mac version"
  '"Pellmora Mac"' "saved in Files" "in Keychain (" "(Keychain "
)
found=0
for phrase in "${phrases[@]}"; do
  if grep -rnF --include='*.cpp' --include='*.h' -- "$phrase" "$src"; then
    found=1
  fi
done
if [ "$found" -ne 0 ]; then
  echo "texts written for another system are left (above)" >&2
  exit 1
fi
echo "no text written for another system in $src"
