<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>pellmora::MacEntryDetail</name>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password hidden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reveal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete this login? This will sync to your other paired devices.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacEntryEditor</name>
    <message>
        <source>Add login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save login</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacImport</name>
    <message numerus="yes">
        <source>%n password(s) to add;</source>
        <translation>
            <numerusform>%n password to add;</numerusform>
            <numerusform>%n passwords to add;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n exact duplicate(s) to skip.</source>
        <translation>
            <numerusform>%n exact duplicate to skip.</numerusform>
            <numerusform>%n exact duplicates to skip.</numerusform>
        </translation>
    </message>
    <message>
        <source>Existing logins will be retained.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import desktop backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import an encrypted desktop backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose backup…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company passwords will be copied into your personal vault without company permissions, sharing, or server updates. Import only if your company permits this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preview import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import passwords</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Imported %n password(s).</source>
        <translation>
            <numerusform>Imported %n password.</numerusform>
            <numerusform>Imported %n passwords.</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import passwords exported by another app</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The CSV exports of Chrome, Chromium, Edge, Brave, Firefox, KeePassXC and Bitwarden, and Bitwarden&apos;s unencrypted JSON export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from a file exported by another app…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not clear which app exported this file. Choose the app it came from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App that exported the file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the app…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rows that will be skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the exported file…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite and delete “%1”? The file cannot be restored afterwards.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the exported file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleted “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) of the file will be skipped:</source>
        <translation>
            <numerusform>%n row of the file will be skipped:</numerusform>
            <numerusform>%n rows of the file will be skipped:</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, exported by %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” still holds your passwords in plain text. Delete it now that they are in your vault.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacRoot</name>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;New login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New &amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Lock vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy &amp;user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Delete login…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Settings and sync…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;About Pellmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable fingerprint unlock?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep your vault passphrase safely. Fingerprint access is tied to this computer and its current fingerprint enrollment.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable fingerprint unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Pellmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pellmora personal for Linux • %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No online account or recovery service. This first Linux version does not include browser AutoFill.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacSettings</name>
    <message>
        <source>title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings and sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conflicting versions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inspect each copy before keeping one. Keeping a version discards its other conflicting versions.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device security</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fingerprint unlock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your encrypted vault stays on this computer. It locks when the computer sleeps, the session is switched, the window closes, or after five minutes without activity. Copied passwords clear after 30 seconds when the clipboard is unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direct local-network sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start local sync on your unlocked desktop. Keep both open and unlocked on the same private network. Sync merges entries and deletions; simultaneous changes are kept for review. No Harrowgate server stores your passwords. Export a backup before your first sync.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop pairing code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pair desktop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate a pairing code on your desktop, paste it here, then approve this computer on the desktop. Keep the code private.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted backups</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import desktop backup…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New backup passphrase (16+ characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm backup passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export encrypted backup…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pellmora personal for Linux • %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No online account or recovery service. This first Linux version does not include browser AutoFill.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep this version and discard its conflicting versions?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, saved %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (differs in %1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pellmora encrypted backup (*.pellmoravault)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted backup saved. Keep its passphrase separately.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacUnlock</name>
    <message>
        <source>Pellmora</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use at least 16 characters. There is no password recovery service.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock with fingerprint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create your personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock your personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::MacVaultHome</name>
    <message>
        <source>Vault commands</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings and sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Message</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a login or add your first password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No user name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::OpenVault</name>
    <message>
        <source>The vault file was changed by another program and cannot be opened with this vault&apos;s key: its passphrase was changed elsewhere, or it is damaged. Your change was not saved and the file was left as it is; lock the vault and unlock it to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault file was changed by another program and cannot be opened with this vault&apos;s key: its passphrase was changed elsewhere, or it is damaged. The file was left as it is and changes made here cannot be saved; lock the vault and unlock it to continue.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault file was changed by another program and is no longer a vault this app can open. Your change was not saved and the file was left as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault file was changed by another program and is no longer a vault this app can open. The file was left as it is and changes made here cannot be saved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::VaultStore</name>
    <message numerus="yes">
        <source>Wait %n second(s) before trying again.</source>
        <translation>
            <numerusform>Wait %n second before trying again.</numerusform>
            <numerusform>Wait %n seconds before trying again.</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” cannot be opened with this vault&apos;s key and was left where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” was left where it is: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” was merged, but could not be moved to “%2”: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
