<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>the vault file (default: the window&apos;s vault)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>read the vault passphrase from the first line of FILE, which only its owner may read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show this help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the user name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the website</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the category</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the notes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a new password from the generator instead of standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a new password from standard input (a prompt without echo on a terminal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Creates a new vault (asks twice on a terminal).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists the logins whose title, user name or category contains QUERY: one a line, id, title and user name separated by tabs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>show the password and one-time code keys</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows every field of a login; the password only with --reveal.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>what to copy (default: password)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies a field to the clipboard and clears it after 30 seconds; the program runs until then.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adds a login and prints its id. The password comes from --generate or from standard input.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes the fields named; the others stay as they are.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deletes a login.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>characters, from 8 to 128 (default: 32)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>letters and digits only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>leave out characters that look alike (I l 1 O 0 o | ` &apos; &quot;)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a passphrase of N words, from 4 to 10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints a new password as the editor&apos;s generator makes it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prints the login&apos;s current one-time code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lists weak and reused passwords: the reason, the login&apos;s id and title, one a line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the app that exported FILE, when the file does not say</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imports another app&apos;s export or an encrypted backup (its passphrase is asked on a terminal, else read from standard input).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the export&apos;s format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file to write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writes every login in plain text for another app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 See “%2”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The option --%1 takes no value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The option --%1 needs a value.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no command “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no option --%1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name a command.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The command %1 needs %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Too many arguments: “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pellmora&apos;s vault from the command line. The passphrase is asked on the terminal, read from --passphrase-file, or read from standard input when that is not a terminal; never given as an argument.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1 COMMAND --help” describes a command. Exit status: 0 on success, 1 on failure, 2 for wrong usage.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--field takes password, username or url, not “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login “%1” has no %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Copied. The clipboard is cleared in %n second(s).</source>
        <translation>
            <numerusform>Copied. The clipboard is cleared in %n second.</numerusform>
            <numerusform>Copied. The clipboard is cleared in %n seconds.</numerusform>
        </translation>
    </message>
    <message>
        <source>(a one-time code key, hidden: --reveal shows it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password of the login: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Created a new vault at “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Id: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(hidden: --reveal shows it)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Website: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Notes: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new login needs a title: --title T.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose --generate or --password, not both.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name what to change: --title, --username, --url, --category, --notes, --generate or --password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No login has the id or title “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Several logins are titled “%1”: name one by its id (%2).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login “%1” has versions in conflict: choose one in Pellmora&apos;s window first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 takes a whole number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose --length or --words, not both.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login “%1” has no one-time code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>(for %n more second(s))</source>
        <translation>
            <numerusform>(for %n more second)</numerusform>
            <numerusform>(for %n more seconds)</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no terminal to ask for the passphrase on. Name a passphrase file with --passphrase-file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was entered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standard input ended before the passphrase or password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passphrase file “%1” is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passphrase file “%1” can be read by other users: make it private with “chmod 600”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault passphrase: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New vault passphrase: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The same passphrase again: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The two passphrases differ. Nothing was created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--from takes chromium, firefox, keepassxc, bitwarden-csv or bitwarden-json, not “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Item %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Imported %n password(s).</source>
        <translation>
            <numerusform>Imported %n password.</numerusform>
            <numerusform>Imported %n passwords.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n exact duplicate(s) skipped.</source>
        <translation>
            <numerusform>%n exact duplicate skipped.</numerusform>
            <numerusform>%n exact duplicates skipped.</numerusform>
        </translation>
    </message>
    <message>
        <source>It is not clear which app exported “%1”. Name it with --from: chromium, firefox, keepassxc, bitwarden-csv or bitwarden-json.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) of the file were skipped:</source>
        <translation>
            <numerusform>%n row of the file was skipped:</numerusform>
            <numerusform>%n rows of the file were skipped:</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” still holds your passwords in plain text. Delete it now that they are in your vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Company passwords will be copied into your personal vault without company permissions, sharing, or server updates. Import only if your company permits this.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup passphrase: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name the format and the file: --format FORMAT --out FILE.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--format takes browser-csv, bitwarden-csv or bitwarden-json, not “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no vault at “%1”. Create one with “%2 create”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not write to standard output.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copying needs the clipboard of a desktop session, and there is no display.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::ConflictCopiesOffer</name>
    <message>
        <source>Merge conflicting copies?</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n conflicting copies were found. Merge them?</source>
        <translation>
            <numerusform>%n conflicting copy was found. Merge it?</numerusform>
            <numerusform>%n conflicting copies were found. Merge them?</numerusform>
        </translation>
    </message>
    <message>
        <source>A file-sync tool left them beside the vault. Their changes join this vault; edits that clash show as conflicts. Merged copies are moved to the “%1” folder beside the vault, never deleted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not now</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n copies were merged and moved to “%1”.</source>
        <translation>
            <numerusform>%n copy was merged and moved to “%1”.</numerusform>
            <numerusform>%n copies were merged and moved to “%1”.</numerusform>
        </translation>
    </message>
    <message>
        <source>Copies merged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some copies were not merged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copies not merged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::EntryDetail</name>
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
    <message numerus="yes">
        <source>Password copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>Password copied. The clipboard clears in %n second.</numerusform>
            <numerusform>Password copied. The clipboard clears in %n seconds.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>User name copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>User name copied. The clipboard clears in %n second.</numerusform>
            <numerusform>User name copied. The clipboard clears in %n seconds.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>One-time code copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>One-time code copied. The clipboard clears in %n second.</numerusform>
            <numerusform>One-time code copied. The clipboard clears in %n seconds.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::EntryEditor</name>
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
    <message>
        <source>Very weak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add one-time code…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength: no password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add one-time code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the otpauth:// address or the secret the site gave you, or read a QR code from an image file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>otpauth:// address or secret</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read QR code image…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard the changes to this login?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::GeneratorPanel</name>
    <message>
        <source>Kind of password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Length</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> words</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Letters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No symbols</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Symbols + and /</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All symbols</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Without look-alike characters</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::ImportSheet</name>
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
    <message numerus="yes">
        <source>%n one-time code(s)</source>
        <translation>
            <numerusform>%n one-time code</numerusform>
            <numerusform>%n one-time codes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n field(s)</source>
        <translation>
            <numerusform>%n field</numerusform>
            <numerusform>%n fields</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es)</source>
        <translation>
            <numerusform>%n address</numerusform>
            <numerusform>%n addresses</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n old password(s)</source>
        <translation>
            <numerusform>%n old password</numerusform>
            <numerusform>%n old passwords</numerusform>
        </translation>
    </message>
    <message>
        <source>Kept in notes: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep file</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) are still only in the export. Keep the file until you have moved them.</source>
        <translation>
            <numerusform>%n item is still only in the export. Keep the file until you have moved them.</numerusform>
            <numerusform>%n items are still only in the export. Keep the file until you have moved them.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::MainWindow</name>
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
    <message>
        <source>Copy one-time &amp;code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit login…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password &amp;health…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from another app…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as plain text…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::OneTimeCodes</name>
    <message>
        <source>Malformed one-time code line: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-time code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-time code for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy code</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Expires in %n s</source>
        <translation>
            <numerusform>Expires in %n s</numerusform>
            <numerusform>Expires in %n s</numerusform>
        </translation>
    </message>
    <message>
        <source>No code: %1</source>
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
    <name>pellmora::PasswordHealthSheet</name>
    <message>
        <source>Password health</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking your passwords…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logins to change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weak password</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Password used by %n logins</source>
        <translation>
            <numerusform>Password used by %n login</numerusform>
            <numerusform>Password used by %n logins</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No weak or reused passwords.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n problems found. Choose a login to show it.</source>
        <translation>
            <numerusform>%n problem found. Choose a login to show it.</numerusform>
            <numerusform>%n problems found. Choose a login to show it.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::PlainTextExportDialog</name>
    <message>
        <source>Chrome, Edge, Brave and Firefox import it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitwarden; KeePassXC&apos;s CSV import maps it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitwarden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JSON file (*.json)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export as plain text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not encrypted: anyone who can read it can read every password. Delete it once the other app has imported it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault passphrase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Working</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Layout of the file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passwords were written to “%1”.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::QrCodeImage</name>
    <message>
        <source>The QR code reader could not start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The image is larger than 20 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not an image that can be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No QR code was found in the image.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::SettingsSheet</name>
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
    <message>
        <source>Export as plain text…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::UnlockScreen</name>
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
    <name>pellmora::VaultHome</name>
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
    <message>
        <source>Password health</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n more changes can be saved in this vault. The vault keeps every change in its history, which holds at most 20,000 changes; once it is full, start a new vault from an exported backup to keep editing.</source>
        <translation>
            <numerusform>%n more change can be saved in this vault. The vault keeps every change in its history, which holds at most 20,000 changes; once it is full, start a new vault from an exported backup to keep editing.</numerusform>
            <numerusform>%n more changes can be saved in this vault. The vault keeps every change in its history, which holds at most 20,000 changes; once it is full, start a new vault from an exported backup to keep editing.</numerusform>
        </translation>
    </message>
    <message>
        <source>This login has no one-time code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bring your passwords from Chrome, Firefox, KeePassXC or Bitwarden</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import from another app…</source>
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
        <source>The vault passphrase is incorrect.</source>
        <translation type="unfinished"></translation>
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
    <message>
        <source>Could not open the encrypted backup. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Approve this device in your desktop app…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing encrypted passwords…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync complete. Review conflicting versions below; both have been kept.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desktop pairing removed. Vault entries are unchanged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not disconnect. Start desktop sync and try again, or revoke this device from the desktop. %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop had already forgotten this device. The pairing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paired. Choose Sync now to merge the vaults.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::core</name>
    <message>
        <source>The work was stopped before it finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM needs a 32-byte key and a 12-byte nonce.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM could not start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM input is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM rejected the associated data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM encryption failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM ciphertext is shorter than its tag.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM decryption failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AES-GCM authentication failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HKDF cannot give that many bytes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HKDF is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HKDF failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMAC is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMAC could not start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMAC failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HMAC has no such hash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PBKDF2 parameters are out of range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PBKDF2 failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secure random generation failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHA-256 is not available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SHA-256 failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”: an item of that name already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete “%1”: it is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” is a link, not the export itself.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1” has other names; delete it in your file manager.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete “%1”: %2. Its contents are already gone: only zeros are left in it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not create the folder “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not move “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not delete “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not release the lock of “%1”: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because its lock file could not be opened: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because it could not be locked: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 second.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 millisecond.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 milliseconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not read “%1”: it is not a regular file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A sync operation was changed; merge refused.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate password identifier.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password is no longer available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid or incomplete personal sync history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vault supports at most 5,000 passwords.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a string.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a secure note</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a card</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an identity</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an SSH key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This Bitwarden export is encrypted. Export it again as unencrypted JSON.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A quoted field is never closed, so the rest of the file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A field has text after its closing quote.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It has %1 fields, but the first line names %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first line of the file names no “%1” column, so it is not an export of %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chrome, Chromium, Edge or Brave (CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firefox (CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KeePassXC (CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitwarden (CSV)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bitwarden (JSON)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the exported file itself, not a folder or a device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file exceeds the supported size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is not UTF-8 text. Export it again as UTF-8.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not a password export of a browser, KeePassXC or Bitwarden.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not clear which app exported this file. Choose the app it came from.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its name is longer than 120 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its user name is longer than 256 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its password is longer than 2,048 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its website is longer than 500 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its notes are longer than 5,000 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its folder or group name is longer than 80 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It has neither a user name nor a password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It has no password, and every login in the vault needs one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It has no name and no website to name it by.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its folder or group name holds a tab, a line break or another control character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Its notes would be longer than 5,000 characters with its one-time codes, fields, addresses and old passwords kept in them, so it stays only in the export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is not a login, so it stays only in the export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>It is %1, not a login, so it stays only in the export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a length from 8 to 128 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose letters, digits or symbols.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose from 4 to 10 words.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>One-time codes must have 6 or 8 digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A one-time code&apos;s period must be from 1 to 86,400 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address has a parameter this app does not know: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address names %1 twice.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not an otpauth:// address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counter-based (hotp) one-time codes are not supported, only time-based (totp) ones.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only time-based (totp) one-time codes are supported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address holds a line break or another control character.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address has a broken percent escape.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address has no secret.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address&apos;s secret is not base32.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The otpauth address&apos;s algorithm must be SHA1, SHA256 or SHA512.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The secret is not base32 (the letters A to Z and the digits 2 to 7).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter an otpauth:// address or a base32 secret.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weak password (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password used by %1 logins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very weak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Weak</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fair</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Strong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fingerprint reader was disconnected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The fingerprint reader could not read the finger.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fingerprint authentication timed out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fingerprint authentication was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No fingerprint reader is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a string</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because it isn&apos;t valid JSON (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the %1 is not a JSON object.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the %1 has no &quot;%2&quot; member.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is %3, not %4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a whole number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not valid Base64.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because an element of %1 is %2, not a string.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>repeated member name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>number out of range</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter a title and password, and keep fields within their length limits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The saved biometric key does not open this vault and was ignored. Unlock with your passphrase.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not remove biometric access (keyring %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set up a fingerprint in your system settings first. You can continue using your vault passphrase.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable biometric unlocking for your Pellmora personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Biometric setup was not completed. Your vault passphrase still works.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set up a fingerprint on this computer first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not configure biometric protection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save the biometric key (keyring %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock your Pellmora personal vault</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Biometric unlock was unavailable or cancelled (keyring %1). Use your passphrase.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault&apos;s history is full (20,000 changes), so this change can&apos;t be saved. To keep editing, export a backup in Settings and sync, move the vault file aside, create a new vault and import the backup into it: a new vault starts a new history.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlock the vault first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A vault already exists on this device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid vault key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect the current desktop before pairing another.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The vault was locked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pair your desktop first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop is unavailable on this network. Check its address and local-network permission.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not reach the desktop. Keep both apps open and unlocked on the same network, enable local-network access, and start desktop sync.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync message is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync timed out. Keep the desktop app open and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync response was incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync response exceeds the size limit.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unexpected sync response data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid sync response headers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid sync response.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop refused sync. Unlock it or generate a new pairing code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid sync response size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;port&quot; member of the pairing code is out of range.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;expires&quot; member of the pairing code is not a number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paste the pairing code shown by your unlocked desktop app.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid pairing code.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The pairing code is invalid or expired. Generate a new code on your desktop.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync supports local-network addresses only.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An old sync response was rejected.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync could not finish. Keep the desktop vault unlocked, close editing dialogs, and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incomplete pairing response.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop did not return a sync document.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The desktop did not confirm disconnection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The revoke request&apos;s time is not a timestamp.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sync response could not be authenticated. No passwords were imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid pairing key.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid encrypted sync response.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;port&quot; member of the saved pairing is not a port number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid saved pairing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not protect this device pairing in keyring (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not remove the saved pairing (keyring %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The saved pairing could not be verified and was ignored. Pair the desktop again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a backup file on this computer.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the exported backup file inside the folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup exceeds the supported size.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported or damaged encrypted vault.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The passphrase is incorrect or the vault has been changed or damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault exceeds 20 MB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported vault contents.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a passphrase of 16–1,024 characters.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key derivation failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vault entries and sync history do not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Encrypted file is too large.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paired-device storage is unavailable (keyring %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because a number is not a whole number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because a value is %1, not what its record holds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>null</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>pellmora::panels</name>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
