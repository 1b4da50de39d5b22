<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>the vault file (default: the window&apos;s vault)</source>
        <translation>die Tresordatei (Standard: der Tresor des Fensters)</translation>
    </message>
    <message>
        <source>read the vault passphrase from the first line of FILE, which only its owner may read</source>
        <translation>die Passphrase des Tresors aus der ersten Zeile von FILE lesen, die nur ihr Besitzer lesen darf</translation>
    </message>
    <message>
        <source>show this help</source>
        <translation>diese Hilfe anzeigen</translation>
    </message>
    <message>
        <source>the title</source>
        <translation>der Titel</translation>
    </message>
    <message>
        <source>the user name</source>
        <translation>der Benutzername</translation>
    </message>
    <message>
        <source>the website</source>
        <translation>die Website</translation>
    </message>
    <message>
        <source>the category</source>
        <translation>die Kategorie</translation>
    </message>
    <message>
        <source>the notes</source>
        <translation>die Notizen</translation>
    </message>
    <message>
        <source>a new password from the generator instead of standard input</source>
        <translation>ein neues Passwort aus dem Generator statt aus der Standardeingabe</translation>
    </message>
    <message>
        <source>a new password from standard input (a prompt without echo on a terminal)</source>
        <translation>ein neues Passwort aus der Standardeingabe (im Terminal eine Abfrage ohne Anzeige)</translation>
    </message>
    <message>
        <source>Creates a new vault (asks twice on a terminal).</source>
        <translation>Legt einen neuen Tresor an (fragt im Terminal zweimal).</translation>
    </message>
    <message>
        <source>Lists the logins whose title, user name or category contains QUERY: one a line, id, title and user name separated by tabs.</source>
        <translation>Listet die Zugangsdaten, deren Titel, Benutzername oder Kategorie QUERY enthält: eine pro Zeile, Kennung, Titel und Benutzername durch Tabulatoren getrennt.</translation>
    </message>
    <message>
        <source>show the password and one-time code keys</source>
        <translation>das Passwort und die Schlüssel der Einmalcodes anzeigen</translation>
    </message>
    <message>
        <source>Shows every field of a login; the password only with --reveal.</source>
        <translation>Zeigt jedes Feld der Zugangsdaten; das Passwort nur mit --reveal.</translation>
    </message>
    <message>
        <source>what to copy (default: password)</source>
        <translation>was kopiert wird (Standard: password)</translation>
    </message>
    <message>
        <source>Copies a field to the clipboard and clears it after 30 seconds; the program runs until then.</source>
        <translation>Kopiert ein Feld in die Zwischenablage und leert sie nach 30 Sekunden; das Programm läuft bis dahin.</translation>
    </message>
    <message>
        <source>Adds a login and prints its id. The password comes from --generate or from standard input.</source>
        <translation>Fügt Zugangsdaten hinzu und gibt ihre Kennung aus. Das Passwort kommt von --generate oder aus der Standardeingabe.</translation>
    </message>
    <message>
        <source>Changes the fields named; the others stay as they are.</source>
        <translation>Ändert die genannten Felder; die anderen bleiben, wie sie sind.</translation>
    </message>
    <message>
        <source>Deletes a login.</source>
        <translation>Löscht Zugangsdaten.</translation>
    </message>
    <message>
        <source>characters, from 8 to 128 (default: 32)</source>
        <translation>Zeichen, von 8 bis 128 (Standard: 32)</translation>
    </message>
    <message>
        <source>letters and digits only</source>
        <translation>nur Buchstaben und Ziffern</translation>
    </message>
    <message>
        <source>no digits</source>
        <translation>keine Ziffern</translation>
    </message>
    <message>
        <source>leave out characters that look alike (I l 1 O 0 o | ` &apos; &quot;)</source>
        <translation>ähnlich aussehende Zeichen weglassen (I l 1 O 0 o | ` &apos; &quot;)</translation>
    </message>
    <message>
        <source>a passphrase of N words, from 4 to 10</source>
        <translation>eine Passphrase aus N Wörtern, von 4 bis 10</translation>
    </message>
    <message>
        <source>Prints a new password as the editor&apos;s generator makes it.</source>
        <translation>Gibt ein neues Passwort aus, wie es der Generator des Editors erzeugt.</translation>
    </message>
    <message>
        <source>Prints the login&apos;s current one-time code.</source>
        <translation>Gibt den aktuellen Einmalcode der Zugangsdaten aus.</translation>
    </message>
    <message>
        <source>Lists weak and reused passwords: the reason, the login&apos;s id and title, one a line.</source>
        <translation>Listet schwache und mehrfach verwendete Passwörter: den Grund, die Kennung und den Titel der Zugangsdaten, eines pro Zeile.</translation>
    </message>
    <message>
        <source>the app that exported FILE, when the file does not say</source>
        <translation>die App, die FILE exportiert hat, wenn die Datei es nicht angibt</translation>
    </message>
    <message>
        <source>Imports another app&apos;s export or an encrypted backup (its passphrase is asked on a terminal, else read from standard input).</source>
        <translation>Importiert den Export einer anderen App oder eine verschlüsselte Sicherung (deren Passphrase wird im Terminal abgefragt, sonst aus der Standardeingabe gelesen).</translation>
    </message>
    <message>
        <source>the export&apos;s format</source>
        <translation>das Format des Exports</translation>
    </message>
    <message>
        <source>the file to write</source>
        <translation>die zu schreibende Datei</translation>
    </message>
    <message>
        <source>Writes every login in plain text for another app.</source>
        <translation>Schreibt alle Zugangsdaten als Klartext für eine andere App.</translation>
    </message>
    <message>
        <source>%1 See “%2”.</source>
        <translation>%1 Siehe „%2“.</translation>
    </message>
    <message>
        <source>The option --%1 takes no value.</source>
        <translation>Die Option --%1 nimmt keinen Wert an.</translation>
    </message>
    <message>
        <source>The option --%1 needs a value.</source>
        <translation>Die Option --%1 braucht einen Wert.</translation>
    </message>
    <message>
        <source>There is no command “%1”.</source>
        <translation>Es gibt keinen Befehl „%1“.</translation>
    </message>
    <message>
        <source>There is no option --%1.</source>
        <translation>Es gibt keine Option --%1.</translation>
    </message>
    <message>
        <source>Name a command.</source>
        <translation>Geben Sie einen Befehl an.</translation>
    </message>
    <message>
        <source>The command %1 needs %2.</source>
        <translation>Der Befehl %1 braucht %2.</translation>
    </message>
    <message>
        <source>Too many arguments: “%1”.</source>
        <translation>Zu viele Argumente: „%1“.</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Pellmora&apos;s vault from the command line. The passphrase is asked on the terminal, read from --passphrase-file, or read from standard input when that is not a terminal; never given as an argument.</source>
        <translation>Der Tresor von Pellmora auf der Befehlszeile. Die Passphrase wird im Terminal abgefragt, aus --passphrase-file gelesen oder aus der Standardeingabe gelesen, wenn diese kein Terminal ist; nie als Argument übergeben.</translation>
    </message>
    <message>
        <source>Commands:</source>
        <translation>Befehle:</translation>
    </message>
    <message>
        <source>“%1 COMMAND --help” describes a command. Exit status: 0 on success, 1 on failure, 2 for wrong usage.</source>
        <translation>„%1 COMMAND --help“ beschreibt einen Befehl. Rückgabewert: 0 bei Erfolg, 1 bei einem Fehler, 2 bei falscher Verwendung.</translation>
    </message>
    <message>
        <source>--field takes password, username or url, not “%1”.</source>
        <translation>--field nimmt password, username oder url an, nicht „%1“.</translation>
    </message>
    <message>
        <source>The login “%1” has no %2.</source>
        <translation>Die Zugangsdaten „%1“ haben kein Feld „%2“.</translation>
    </message>
    <message numerus="yes">
        <source>Copied. The clipboard is cleared in %n second(s).</source>
        <translation>
            <numerusform>Kopiert. Die Zwischenablage wird in %n Sekunde geleert.</numerusform>
            <numerusform>Kopiert. Die Zwischenablage wird in %n Sekunden geleert.</numerusform>
        </translation>
    </message>
    <message>
        <source>(a one-time code key, hidden: --reveal shows it)</source>
        <translation>(ein Schlüssel für Einmalcodes, verborgen: --reveal zeigt ihn)</translation>
    </message>
    <message>
        <source>Password of the login: </source>
        <translation>Passwort der Zugangsdaten: </translation>
    </message>
    <message>
        <source>Created a new vault at “%1”.</source>
        <translation>Neuer Tresor in „%1“ angelegt.</translation>
    </message>
    <message>
        <source>Id: %1</source>
        <translation>Kennung: %1</translation>
    </message>
    <message>
        <source>Title: %1</source>
        <translation>Titel: %1</translation>
    </message>
    <message>
        <source>User name: %1</source>
        <translation>Benutzername: %1</translation>
    </message>
    <message>
        <source>Password: %1</source>
        <translation>Passwort: %1</translation>
    </message>
    <message>
        <source>(hidden: --reveal shows it)</source>
        <translation>(verborgen: --reveal zeigt es)</translation>
    </message>
    <message>
        <source>Website: %1</source>
        <translation>Website: %1</translation>
    </message>
    <message>
        <source>Category: %1</source>
        <translation>Kategorie: %1</translation>
    </message>
    <message>
        <source>Notes: %1</source>
        <translation>Notizen: %1</translation>
    </message>
    <message>
        <source>A new login needs a title: --title T.</source>
        <translation>Neue Zugangsdaten brauchen einen Titel: --title T.</translation>
    </message>
    <message>
        <source>Choose --generate or --password, not both.</source>
        <translation>Wählen Sie --generate oder --password, nicht beides.</translation>
    </message>
    <message>
        <source>Name what to change: --title, --username, --url, --category, --notes, --generate or --password.</source>
        <translation>Geben Sie an, was geändert werden soll: --title, --username, --url, --category, --notes, --generate oder --password.</translation>
    </message>
    <message>
        <source>No login has the id or title “%1”.</source>
        <translation>Keine Zugangsdaten haben die Kennung oder den Titel „%1“.</translation>
    </message>
    <message>
        <source>Several logins are titled “%1”: name one by its id (%2).</source>
        <translation>Mehrere Zugangsdaten heißen „%1“: Geben Sie eine davon mit ihrer Kennung an (%2).</translation>
    </message>
    <message>
        <source>The login “%1” has versions in conflict: choose one in Pellmora&apos;s window first.</source>
        <translation>Die Zugangsdaten „%1“ haben Versionen im Konflikt: Wählen Sie zuerst im Fenster von Pellmora eine aus.</translation>
    </message>
    <message>
        <source>--%1 takes a whole number.</source>
        <translation>--%1 nimmt eine ganze Zahl an.</translation>
    </message>
    <message>
        <source>Choose --length or --words, not both.</source>
        <translation>Wählen Sie --length oder --words, nicht beides.</translation>
    </message>
    <message>
        <source>The login “%1” has no one-time code.</source>
        <translation>Die Zugangsdaten „%1“ haben keinen Einmalcode.</translation>
    </message>
    <message numerus="yes">
        <source>(for %n more second(s))</source>
        <translation>
            <numerusform>(noch %n Sekunde)</numerusform>
            <numerusform>(noch %n Sekunden)</numerusform>
        </translation>
    </message>
    <message>
        <source>There is no terminal to ask for the passphrase on. Name a passphrase file with --passphrase-file.</source>
        <translation>Es gibt kein Terminal, in dem die Passphrase abgefragt werden kann. Geben Sie mit --passphrase-file eine Passphrase-Datei an.</translation>
    </message>
    <message>
        <source>Nothing was entered.</source>
        <translation>Es wurde nichts eingegeben.</translation>
    </message>
    <message>
        <source>Standard input ended before the passphrase or password.</source>
        <translation>Die Standardeingabe endete vor der Passphrase oder dem Passwort.</translation>
    </message>
    <message>
        <source>The passphrase file “%1” is not a regular file.</source>
        <translation>Die Passphrase-Datei „%1“ ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>The passphrase file “%1” can be read by other users: make it private with “chmod 600”.</source>
        <translation>Die Passphrase-Datei „%1“ kann von anderen Benutzern gelesen werden: Machen Sie sie mit „chmod 600“ privat.</translation>
    </message>
    <message>
        <source>Vault passphrase: </source>
        <translation>Passphrase des Tresors: </translation>
    </message>
    <message>
        <source>New vault passphrase: </source>
        <translation>Neue Passphrase des Tresors: </translation>
    </message>
    <message>
        <source>The same passphrase again: </source>
        <translation>Dieselbe Passphrase noch einmal: </translation>
    </message>
    <message>
        <source>The two passphrases differ. Nothing was created.</source>
        <translation>Die beiden Passphrasen unterscheiden sich. Es wurde nichts angelegt.</translation>
    </message>
    <message>
        <source>--from takes chromium, firefox, keepassxc, bitwarden-csv or bitwarden-json, not “%1”.</source>
        <translation>--from nimmt chromium, firefox, keepassxc, bitwarden-csv oder bitwarden-json an, nicht „%1“.</translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>Item %1: %2</source>
        <translation>Element %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n password(s).</source>
        <translation>
            <numerusform>%n Passwort importiert.</numerusform>
            <numerusform>%n Passwörter importiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n exact duplicate(s) skipped.</source>
        <translation>
            <numerusform>%n exaktes Duplikat übersprungen.</numerusform>
            <numerusform>%n exakte Duplikate übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>It is not clear which app exported “%1”. Name it with --from: chromium, firefox, keepassxc, bitwarden-csv or bitwarden-json.</source>
        <translation>Es ist nicht klar, welche App „%1“ exportiert hat. Geben Sie sie mit --from an: chromium, firefox, keepassxc, bitwarden-csv oder bitwarden-json.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) of the file were skipped:</source>
        <translation>
            <numerusform>%n Zeile der Datei wurde übersprungen:</numerusform>
            <numerusform>%n Zeilen der Datei wurden übersprungen:</numerusform>
        </translation>
    </message>
    <message>
        <source>“%1” still holds your passwords in plain text. Delete it now that they are in your vault.</source>
        <translation>„%1“ enthält Ihre Passwörter noch als Klartext. Löschen Sie die Datei, nun da sie in Ihrem Tresor sind.</translation>
    </message>
    <message>
        <source>Company passwords will be copied into your personal vault without company permissions, sharing, or server updates. Import only if your company permits this.</source>
        <translation>Firmenpasswörter werden ohne Firmenberechtigungen, Freigaben oder Serveraktualisierungen in Ihren persönlichen Tresor kopiert. Importieren Sie nur, wenn Ihre Firma dies erlaubt.</translation>
    </message>
    <message>
        <source>Backup passphrase: </source>
        <translation>Passphrase der Sicherung: </translation>
    </message>
    <message>
        <source>Name the format and the file: --format FORMAT --out FILE.</source>
        <translation>Geben Sie das Format und die Datei an: --format FORMAT --out FILE.</translation>
    </message>
    <message>
        <source>--format takes browser-csv, bitwarden-csv or bitwarden-json, not “%1”.</source>
        <translation>--format nimmt browser-csv, bitwarden-csv oder bitwarden-json an, nicht „%1“.</translation>
    </message>
    <message>
        <source>There is no vault at “%1”. Create one with “%2 create”.</source>
        <translation>In „%1“ gibt es keinen Tresor. Legen Sie mit „%2 create“ einen an.</translation>
    </message>
    <message>
        <source>Could not write to standard output.</source>
        <translation>In die Standardausgabe konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Copying needs the clipboard of a desktop session, and there is no display.</source>
        <translation>Zum Kopieren wird die Zwischenablage einer Desktop-Sitzung gebraucht, und es gibt keine Anzeige.</translation>
    </message>
</context>
<context>
    <name>pellmora::ConflictCopiesOffer</name>
    <message>
        <source>Merge conflicting copies?</source>
        <translation>Konfliktkopien zusammenführen?</translation>
    </message>
    <message numerus="yes">
        <source>%n conflicting copies were found. Merge them?</source>
        <translation>
            <numerusform>%n Konfliktkopie wurde gefunden. Zusammenführen?</numerusform>
            <numerusform>%n Konfliktkopien wurden gefunden. Zusammenführen?</numerusform>
        </translation>
    </message>
    <message>
        <source>A file-sync tool left them beside the vault. Their changes join this vault; edits that clash show as conflicts. Merged copies are moved to the “%1” folder beside the vault, never deleted.</source>
        <translation>Ein Programm zum Abgleichen von Dateien hat sie neben dem Tresor abgelegt. Ihre Änderungen werden in diesen Tresor übernommen; widersprüchliche Änderungen erscheinen als Konflikte. Zusammengeführte Kopien werden in den Ordner „%1“ neben dem Tresor verschoben, nie gelöscht.</translation>
    </message>
    <message>
        <source>Merge</source>
        <translation>Zusammenführen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message numerus="yes">
        <source>%n copies were merged and moved to “%1”.</source>
        <translation>
            <numerusform>%n Kopie wurde zusammengeführt und nach „%1“ verschoben.</numerusform>
            <numerusform>%n Kopien wurden zusammengeführt und nach „%1“ verschoben.</numerusform>
        </translation>
    </message>
    <message>
        <source>Copies merged</source>
        <translation>Kopien zusammengeführt</translation>
    </message>
    <message>
        <source>Some copies were not merged</source>
        <translation>Einige Kopien wurden nicht zusammengeführt</translation>
    </message>
    <message>
        <source>Copies not merged</source>
        <translation>Kopien nicht zusammengeführt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>pellmora::EntryDetail</name>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>No user name</source>
        <translation>Kein Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Copy password</source>
        <translation>Passwort kopieren</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>No website</source>
        <translation>Keine Website</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>No category</source>
        <translation>Keine Kategorie</translation>
    </message>
    <message>
        <source>No notes</source>
        <translation>Keine Notizen</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Edit login</source>
        <translation>Zugangsdaten bearbeiten</translation>
    </message>
    <message>
        <source>Delete login</source>
        <translation>Zugangsdaten löschen</translation>
    </message>
    <message>
        <source>Details of %1</source>
        <translation>Details zu %1</translation>
    </message>
    <message>
        <source>Password hidden</source>
        <translation>Passwort verborgen</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Verbergen</translation>
    </message>
    <message>
        <source>Reveal</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Delete this login? This will sync to your other paired devices.</source>
        <translation>Diese Zugangsdaten löschen? Das wird mit Ihren anderen gekoppelten Geräten synchronisiert.</translation>
    </message>
    <message numerus="yes">
        <source>Password copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>Passwort kopiert. Die Zwischenablage wird in %n Sekunde geleert.</numerusform>
            <numerusform>Passwort kopiert. Die Zwischenablage wird in %n Sekunden geleert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>User name copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>Benutzername kopiert. Die Zwischenablage wird in %n Sekunde geleert.</numerusform>
            <numerusform>Benutzername kopiert. Die Zwischenablage wird in %n Sekunden geleert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>One-time code copied. The clipboard clears in %n seconds.</source>
        <translation>
            <numerusform>Einmalcode kopiert. Die Zwischenablage wird in %n Sekunde geleert.</numerusform>
            <numerusform>Einmalcode kopiert. Die Zwischenablage wird in %n Sekunden geleert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::EntryEditor</name>
    <message>
        <source>Add login</source>
        <translation>Zugangsdaten hinzufügen</translation>
    </message>
    <message>
        <source>Edit login</source>
        <translation>Zugangsdaten bearbeiten</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>Generate password</source>
        <translation>Passwort erzeugen</translation>
    </message>
    <message>
        <source>Website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save login</source>
        <translation>Zugangsdaten speichern</translation>
    </message>
    <message>
        <source>Very weak</source>
        <translation>Sehr schwach</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation>Sehr stark</translation>
    </message>
    <message>
        <source>Add one-time code…</source>
        <translation>Einmalcode hinzufügen …</translation>
    </message>
    <message>
        <source>Strength: no password</source>
        <translation>Stärke: kein Passwort</translation>
    </message>
    <message>
        <source>Strength: %1</source>
        <translation>Stärke: %1</translation>
    </message>
    <message>
        <source>Add one-time code</source>
        <translation>Einmalcode hinzufügen</translation>
    </message>
    <message>
        <source>Paste the otpauth:// address or the secret the site gave you, or read a QR code from an image file.</source>
        <translation>Fügen Sie die otpauth://-Adresse oder das Geheimnis ein, das Ihnen die Website gegeben hat, oder lesen Sie einen QR-Code aus einer Bilddatei.</translation>
    </message>
    <message>
        <source>otpauth:// address or secret</source>
        <translation>otpauth://-Adresse oder Geheimnis</translation>
    </message>
    <message>
        <source>Read QR code image…</source>
        <translation>QR-Code-Bild lesen …</translation>
    </message>
    <message>
        <source>Add code</source>
        <translation>Code hinzufügen</translation>
    </message>
    <message>
        <source>Discard changes?</source>
        <translation>Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Discard the changes to this login?</source>
        <translation>Die Änderungen an diesen Zugangsdaten verwerfen?</translation>
    </message>
    <message>
        <source>Discard changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Keep editing</source>
        <translation>Weiter bearbeiten</translation>
    </message>
</context>
<context>
    <name>pellmora::GeneratorPanel</name>
    <message>
        <source>Kind of password</source>
        <translation>Art des Passworts</translation>
    </message>
    <message>
        <source>Characters</source>
        <translation>Zeichen</translation>
    </message>
    <message>
        <source>Passphrase</source>
        <translation>Passphrase</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <source> characters</source>
        <translation> Zeichen</translation>
    </message>
    <message>
        <source>Words</source>
        <translation>Wörter</translation>
    </message>
    <message>
        <source> words</source>
        <translation> Wörter</translation>
    </message>
    <message>
        <source>Letters</source>
        <translation>Buchstaben</translation>
    </message>
    <message>
        <source>Digits</source>
        <translation>Ziffern</translation>
    </message>
    <message>
        <source>Symbols</source>
        <translation>Sonderzeichen</translation>
    </message>
    <message>
        <source>No symbols</source>
        <translation>Keine Sonderzeichen</translation>
    </message>
    <message>
        <source>Symbols + and /</source>
        <translation>Sonderzeichen + und /</translation>
    </message>
    <message>
        <source>All symbols</source>
        <translation>Alle Sonderzeichen</translation>
    </message>
    <message>
        <source>Without look-alike characters</source>
        <translation>Ohne ähnlich aussehende Zeichen</translation>
    </message>
</context>
<context>
    <name>pellmora::ImportSheet</name>
    <message numerus="yes">
        <source>%n password(s) to add;</source>
        <translation>
            <numerusform>%n Passwort wird hinzugefügt;</numerusform>
            <numerusform>%n Passwörter werden hinzugefügt;</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n exact duplicate(s) to skip.</source>
        <translation>
            <numerusform>%n exaktes Duplikat wird übersprungen.</numerusform>
            <numerusform>%n exakte Duplikate werden übersprungen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Existing logins will be retained.</source>
        <translation>Vorhandene Zugangsdaten bleiben erhalten.</translation>
    </message>
    <message>
        <source>Import desktop backup</source>
        <translation>Desktop-Sicherung importieren</translation>
    </message>
    <message>
        <source>Import an encrypted desktop backup</source>
        <translation>Eine verschlüsselte Desktop-Sicherung importieren</translation>
    </message>
    <message>
        <source>Choose backup…</source>
        <translation>Sicherung wählen …</translation>
    </message>
    <message>
        <source>Company passwords will be copied into your personal vault without company permissions, sharing, or server updates. Import only if your company permits this.</source>
        <translation>Firmenpasswörter werden ohne Firmenberechtigungen, Freigaben oder Serveraktualisierungen in Ihren persönlichen Tresor kopiert. Importieren Sie nur, wenn Ihre Firma dies erlaubt.</translation>
    </message>
    <message>
        <source>Backup passphrase</source>
        <translation>Passphrase der Sicherung</translation>
    </message>
    <message>
        <source>Preview import</source>
        <translation>Import prüfen</translation>
    </message>
    <message>
        <source>Import passwords</source>
        <translation>Passwörter importieren</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n password(s).</source>
        <translation>
            <numerusform>%n Passwort importiert.</numerusform>
            <numerusform>%n Passwörter importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Line %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>Item %1: %2</source>
        <translation>Element %1: %2</translation>
    </message>
    <message>
        <source>Import passwords exported by another app</source>
        <translation>Von einer anderen App exportierte Passwörter importieren</translation>
    </message>
    <message>
        <source>The CSV exports of Chrome, Chromium, Edge, Brave, Firefox, KeePassXC and Bitwarden, and Bitwarden&apos;s unencrypted JSON export.</source>
        <translation>Die CSV-Exporte von Chrome, Chromium, Edge, Brave, Firefox, KeePassXC und Bitwarden sowie der unverschlüsselte JSON-Export von Bitwarden.</translation>
    </message>
    <message>
        <source>Import from a file exported by another app…</source>
        <translation>Aus einer von einer anderen App exportierten Datei importieren …</translation>
    </message>
    <message>
        <source>It is not clear which app exported this file. Choose the app it came from.</source>
        <translation>Es ist nicht klar, welche App diese Datei exportiert hat. Wählen Sie die App, aus der sie stammt.</translation>
    </message>
    <message>
        <source>App that exported the file</source>
        <translation>App, die die Datei exportiert hat</translation>
    </message>
    <message>
        <source>Choose the app…</source>
        <translation>App wählen …</translation>
    </message>
    <message>
        <source>Rows that will be skipped</source>
        <translation>Zeilen, die übersprungen werden</translation>
    </message>
    <message>
        <source>Delete the exported file…</source>
        <translation>Exportierte Datei löschen …</translation>
    </message>
    <message>
        <source>Overwrite and delete “%1”? The file cannot be restored afterwards.</source>
        <translation>„%1“ überschreiben und löschen? Die Datei kann danach nicht wiederhergestellt werden.</translation>
    </message>
    <message>
        <source>Delete the exported file?</source>
        <translation>Exportierte Datei löschen?</translation>
    </message>
    <message>
        <source>Delete file</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>Deleted “%1”.</source>
        <translation>„%1“ gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>%n row(s) of the file will be skipped:</source>
        <translation>
            <numerusform>%n Zeile der Datei wird übersprungen:</numerusform>
            <numerusform>%n Zeilen der Datei werden übersprungen:</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, exported by %2</source>
        <translation>%1, exportiert von %2</translation>
    </message>
    <message>
        <source>“%1” still holds your passwords in plain text. Delete it now that they are in your vault.</source>
        <translation>„%1“ enthält Ihre Passwörter noch als Klartext. Löschen Sie die Datei, nun da sie in Ihrem Tresor sind.</translation>
    </message>
    <message numerus="yes">
        <source>%n one-time code(s)</source>
        <translation>
            <numerusform>%n Einmalcode</numerusform>
            <numerusform>%n Einmalcodes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n field(s)</source>
        <translation>
            <numerusform>%n Feld</numerusform>
            <numerusform>%n Felder</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n address(es)</source>
        <translation>
            <numerusform>%n Adresse</numerusform>
            <numerusform>%n Adressen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n old password(s)</source>
        <translation>
            <numerusform>%n altes Passwort</numerusform>
            <numerusform>%n alte Passwörter</numerusform>
        </translation>
    </message>
    <message>
        <source>Kept in notes: %1.</source>
        <translation>In den Notizen aufbewahrt: %1.</translation>
    </message>
    <message>
        <source>Keep file</source>
        <translation>Datei behalten</translation>
    </message>
    <message numerus="yes">
        <source>%n item(s) are still only in the export. Keep the file until you have moved them.</source>
        <translation>
            <numerusform>%n Element ist noch nur im Export. Behalten Sie die Datei, bis Sie es übernommen haben.</numerusform>
            <numerusform>%n Elemente sind noch nur im Export. Behalten Sie die Datei, bis Sie sie übernommen haben.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::MainWindow</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;New login</source>
        <translation>&amp;Neue Zugangsdaten</translation>
    </message>
    <message>
        <source>New &amp;Window</source>
        <translation>Neues &amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Lock vault</source>
        <translation>Tresor &amp;sperren</translation>
    </message>
    <message>
        <source>&amp;Close Window</source>
        <translation>Fenster s&amp;chließen</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Copy &amp;password</source>
        <translation>&amp;Passwort kopieren</translation>
    </message>
    <message>
        <source>Copy &amp;user name</source>
        <translation>Benutzer&amp;namen kopieren</translation>
    </message>
    <message>
        <source>&amp;Delete login…</source>
        <translation>Zugangsdaten &amp;löschen …</translation>
    </message>
    <message>
        <source>&amp;Find</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <source>&amp;Settings and sync…</source>
        <translation>Einstellungen und S&amp;ynchronisierung …</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About Pellmora</source>
        <translation>Ü&amp;ber Pellmora</translation>
    </message>
    <message>
        <source>&amp;Privacy policy</source>
        <translation>&amp;Datenschutzerklärung</translation>
    </message>
    <message>
        <source>&amp;Support</source>
        <translation>&amp;Support</translation>
    </message>
    <message>
        <source>Enable fingerprint unlock?</source>
        <translation>Entsperren per Fingerabdruck einschalten?</translation>
    </message>
    <message>
        <source>Keep your vault passphrase safely. Fingerprint access is tied to this computer and its current fingerprint enrollment.</source>
        <translation>Bewahren Sie Ihre Passphrase des Tresors sicher auf. Der Zugang per Fingerabdruck ist an diesen Computer und seine aktuell eingerichteten Fingerabdrücke gebunden.</translation>
    </message>
    <message>
        <source>Enable fingerprint unlock</source>
        <translation>Entsperren per Fingerabdruck einschalten</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>About Pellmora</source>
        <translation>Über Pellmora</translation>
    </message>
    <message>
        <source>Pellmora personal for Linux • %1</source>
        <translation>Pellmora Personal für Linux • %1</translation>
    </message>
    <message>
        <source>No online account or recovery service. This first Linux version does not include browser AutoFill.</source>
        <translation>Kein Online-Konto und kein Wiederherstellungsdienst. Diese erste Linux-Version enthält kein automatisches Ausfüllen im Browser.</translation>
    </message>
    <message>
        <source>Copy one-time &amp;code</source>
        <translation>&amp;Einmalcode kopieren</translation>
    </message>
    <message>
        <source>&amp;Edit login…</source>
        <translation>Zugangsdaten b&amp;earbeiten …</translation>
    </message>
    <message>
        <source>Password &amp;health…</source>
        <translation>Passwort&amp;zustand …</translation>
    </message>
    <message>
        <source>Import from another app…</source>
        <translation>Aus einer anderen App importieren …</translation>
    </message>
    <message>
        <source>Export as plain text…</source>
        <translation>Als Klartext exportieren …</translation>
    </message>
</context>
<context>
    <name>pellmora::OneTimeCodes</name>
    <message>
        <source>Malformed one-time code line: %1</source>
        <translation>Fehlerhafte Einmalcode-Zeile: %1</translation>
    </message>
    <message>
        <source>One-time code</source>
        <translation>Einmalcode</translation>
    </message>
    <message>
        <source>One-time code for %1</source>
        <translation>Einmalcode für %1</translation>
    </message>
    <message>
        <source>Copy code</source>
        <translation>Code kopieren</translation>
    </message>
    <message numerus="yes">
        <source>Expires in %n s</source>
        <translation>
            <numerusform>Läuft in %n s ab</numerusform>
            <numerusform>Läuft in %n s ab</numerusform>
        </translation>
    </message>
    <message>
        <source>No code: %1</source>
        <translation>Kein Code: %1</translation>
    </message>
</context>
<context>
    <name>pellmora::OpenVault</name>
    <message>
        <source>The vault file was changed by another program and cannot be opened with this vault&apos;s key: its passphrase was changed elsewhere, or it is damaged. Your change was not saved and the file was left as it is; lock the vault and unlock it to continue.</source>
        <translation>Die Tresordatei wurde von einem anderen Programm geändert und lässt sich mit dem Schlüssel dieses Tresors nicht öffnen: Ihre Passphrase wurde an anderer Stelle geändert, oder sie ist beschädigt. Ihre Änderung wurde nicht gespeichert und die Datei blieb unverändert; sperren Sie den Tresor und entsperren Sie ihn, um fortzufahren.</translation>
    </message>
    <message>
        <source>The vault file was changed by another program and cannot be opened with this vault&apos;s key: its passphrase was changed elsewhere, or it is damaged. The file was left as it is and changes made here cannot be saved; lock the vault and unlock it to continue.</source>
        <translation>Die Tresordatei wurde von einem anderen Programm geändert und lässt sich mit dem Schlüssel dieses Tresors nicht öffnen: Ihre Passphrase wurde an anderer Stelle geändert, oder sie ist beschädigt. Die Datei blieb unverändert, und hier vorgenommene Änderungen können nicht gespeichert werden; sperren Sie den Tresor und entsperren Sie ihn, um fortzufahren.</translation>
    </message>
    <message>
        <source>The vault file was changed by another program and is no longer a vault this app can open. Your change was not saved and the file was left as it is.</source>
        <translation>Die Tresordatei wurde von einem anderen Programm geändert und ist kein Tresor mehr, den diese App öffnen kann. Ihre Änderung wurde nicht gespeichert und die Datei blieb unverändert.</translation>
    </message>
    <message>
        <source>The vault file was changed by another program and is no longer a vault this app can open. The file was left as it is and changes made here cannot be saved.</source>
        <translation>Die Tresordatei wurde von einem anderen Programm geändert und ist kein Tresor mehr, den diese App öffnen kann. Die Datei blieb unverändert, und hier vorgenommene Änderungen können nicht gespeichert werden.</translation>
    </message>
</context>
<context>
    <name>pellmora::PasswordHealthSheet</name>
    <message>
        <source>Password health</source>
        <translation>Passwortzustand</translation>
    </message>
    <message>
        <source>Checking your passwords…</source>
        <translation>Ihre Passwörter werden geprüft …</translation>
    </message>
    <message>
        <source>Logins to change</source>
        <translation>Zu ändernde Zugangsdaten</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Show login</source>
        <translation>Zugangsdaten anzeigen</translation>
    </message>
    <message>
        <source>Weak password</source>
        <translation>Schwaches Passwort</translation>
    </message>
    <message numerus="yes">
        <source>Password used by %n logins</source>
        <translation>
            <numerusform>Passwort wird von %n Zugangsdaten verwendet</numerusform>
            <numerusform>Passwort wird von %n Zugangsdaten verwendet</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>%1 — %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>No weak or reused passwords.</source>
        <translation>Keine schwachen oder mehrfach verwendeten Passwörter.</translation>
    </message>
    <message numerus="yes">
        <source>%n problems found. Choose a login to show it.</source>
        <translation>
            <numerusform>%n Problem gefunden. Wählen Sie Zugangsdaten, um sie anzuzeigen.</numerusform>
            <numerusform>%n Probleme gefunden. Wählen Sie Zugangsdaten, um sie anzuzeigen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>pellmora::PlainTextExportDialog</name>
    <message>
        <source>Chrome, Edge, Brave and Firefox import it</source>
        <translation>Chrome, Edge, Brave und Firefox importieren es</translation>
    </message>
    <message>
        <source>Bitwarden; KeePassXC&apos;s CSV import maps it</source>
        <translation>Bitwarden; der CSV-Import von KeePassXC ordnet es zu</translation>
    </message>
    <message>
        <source>Bitwarden</source>
        <translation>Bitwarden</translation>
    </message>
    <message>
        <source>JSON file (*.json)</source>
        <translation>JSON-Datei (*.json)</translation>
    </message>
    <message>
        <source>CSV file (*.csv)</source>
        <translation>CSV-Datei (*.csv)</translation>
    </message>
    <message>
        <source>Export as plain text</source>
        <translation>Als Klartext exportieren</translation>
    </message>
    <message>
        <source>The file is not encrypted: anyone who can read it can read every password. Delete it once the other app has imported it.</source>
        <translation>Die Datei ist nicht verschlüsselt: Wer sie lesen kann, kann jedes Passwort lesen. Löschen Sie sie, sobald die andere App sie importiert hat.</translation>
    </message>
    <message>
        <source>Vault passphrase</source>
        <translation>Passphrase des Tresors</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Layout of the file:</source>
        <translation>Aufbau der Datei:</translation>
    </message>
    <message>
        <source>The passwords were written to “%1”.</source>
        <translation>Die Passwörter wurden in „%1“ geschrieben.</translation>
    </message>
    <message>
        <source>Nothing was written.</source>
        <translation>Es wurde nichts geschrieben.</translation>
    </message>
</context>
<context>
    <name>pellmora::QrCodeImage</name>
    <message>
        <source>The QR code reader could not start.</source>
        <translation>Der QR-Code-Leser konnte nicht starten.</translation>
    </message>
    <message>
        <source>The image is larger than 20 MB.</source>
        <translation>Das Bild ist größer als 20 MB.</translation>
    </message>
    <message>
        <source>The file is not an image that can be read.</source>
        <translation>Die Datei ist kein lesbares Bild.</translation>
    </message>
    <message>
        <source>No QR code was found in the image.</source>
        <translation>Im Bild wurde kein QR-Code gefunden.</translation>
    </message>
</context>
<context>
    <name>pellmora::SettingsSheet</name>
    <message>
        <source>title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>user name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>website</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>category</source>
        <translation>Kategorie</translation>
    </message>
    <message>
        <source>notes</source>
        <translation>Notizen</translation>
    </message>
    <message>
        <source>Settings and sync</source>
        <translation>Einstellungen und Synchronisierung</translation>
    </message>
    <message>
        <source>Conflicting versions</source>
        <translation>Versionen im Konflikt</translation>
    </message>
    <message>
        <source>Inspect each copy before keeping one. Keeping a version discards its other conflicting versions.</source>
        <translation>Prüfen Sie jede Kopie, bevor Sie eine behalten. Wenn Sie eine Version behalten, werden ihre anderen Versionen im Konflikt verworfen.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Device security</source>
        <translation>Gerätesicherheit</translation>
    </message>
    <message>
        <source>Fingerprint unlock</source>
        <translation>Entsperren per Fingerabdruck</translation>
    </message>
    <message>
        <source>Your encrypted vault stays on this computer. It locks when the computer sleeps, the session is switched, the window closes, or after five minutes without activity. Copied passwords clear after 30 seconds when the clipboard is unchanged.</source>
        <translation>Ihr verschlüsselter Tresor bleibt auf diesem Computer. Er wird gesperrt, wenn der Computer in den Ruhezustand geht, die Sitzung gewechselt oder das Fenster geschlossen wird, oder nach fünf Minuten ohne Aktivität. Kopierte Passwörter werden nach 30 Sekunden gelöscht, wenn die Zwischenablage unverändert ist.</translation>
    </message>
    <message>
        <source>Direct local-network sync</source>
        <translation>Direkte Synchronisierung im lokalen Netzwerk</translation>
    </message>
    <message>
        <source>Start local sync on your unlocked desktop. Keep both open and unlocked on the same private network. Sync merges entries and deletions; simultaneous changes are kept for review. No Harrowgate server stores your passwords. Export a backup before your first sync.</source>
        <translation>Starten Sie die lokale Synchronisierung auf Ihrem entsperrten Desktop. Lassen Sie beide im selben privaten Netzwerk geöffnet und entsperrt. Die Synchronisierung führt Einträge und Löschungen zusammen; gleichzeitige Änderungen bleiben zur Prüfung erhalten. Kein Server von Harrowgate speichert Ihre Passwörter. Exportieren Sie vor der ersten Synchronisierung eine Sicherung.</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Jetzt synchronisieren</translation>
    </message>
    <message>
        <source>Disconnect desktop</source>
        <translation>Desktop trennen</translation>
    </message>
    <message>
        <source>Desktop pairing code</source>
        <translation>Kopplungscode des Desktops</translation>
    </message>
    <message>
        <source>Pair desktop</source>
        <translation>Desktop koppeln</translation>
    </message>
    <message>
        <source>Generate a pairing code on your desktop, paste it here, then approve this computer on the desktop. Keep the code private.</source>
        <translation>Erzeugen Sie auf Ihrem Desktop einen Kopplungscode, fügen Sie ihn hier ein und bestätigen Sie dann diesen Computer auf dem Desktop. Halten Sie den Code geheim.</translation>
    </message>
    <message>
        <source>Syncing</source>
        <translation>Synchronisierung läuft</translation>
    </message>
    <message>
        <source>Encrypted backups</source>
        <translation>Verschlüsselte Sicherungen</translation>
    </message>
    <message>
        <source>Import desktop backup…</source>
        <translation>Desktop-Sicherung importieren …</translation>
    </message>
    <message>
        <source>New backup passphrase (16+ characters)</source>
        <translation>Neue Passphrase der Sicherung (mindestens 16 Zeichen)</translation>
    </message>
    <message>
        <source>Confirm backup passphrase</source>
        <translation>Passphrase der Sicherung bestätigen</translation>
    </message>
    <message>
        <source>Export encrypted backup…</source>
        <translation>Verschlüsselte Sicherung exportieren …</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Pellmora personal for Linux • %1</source>
        <translation>Pellmora Personal für Linux • %1</translation>
    </message>
    <message>
        <source>No online account or recovery service. This first Linux version does not include browser AutoFill.</source>
        <translation>Kein Online-Konto und kein Wiederherstellungsdienst. Diese erste Linux-Version enthält kein automatisches Ausfüllen im Browser.</translation>
    </message>
    <message>
        <source>Privacy policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Keep this version</source>
        <translation>Diese Version behalten</translation>
    </message>
    <message>
        <source>Keep this version and discard its conflicting versions?</source>
        <translation>Diese Version behalten und ihre anderen Versionen im Konflikt verwerfen?</translation>
    </message>
    <message>
        <source>Sync complete.</source>
        <translation>Synchronisierung abgeschlossen.</translation>
    </message>
    <message>
        <source>, saved %1</source>
        <translation>, gespeichert %1</translation>
    </message>
    <message>
        <source> (differs in %1)</source>
        <translation> (unterscheidet sich in: %1)</translation>
    </message>
    <message>
        <source>, </source>
        <translation>, </translation>
    </message>
    <message>
        <source>Pellmora encrypted backup (*.pellmoravault)</source>
        <translation>Verschlüsselte Pellmora-Sicherung (*.pellmoravault)</translation>
    </message>
    <message>
        <source>Encrypted backup saved. Keep its passphrase separately.</source>
        <translation>Verschlüsselte Sicherung gespeichert. Bewahren Sie ihre Passphrase getrennt davon auf.</translation>
    </message>
    <message>
        <source>Export as plain text…</source>
        <translation>Als Klartext exportieren …</translation>
    </message>
</context>
<context>
    <name>pellmora::UnlockScreen</name>
    <message>
        <source>Pellmora</source>
        <translation>Pellmora</translation>
    </message>
    <message>
        <source>Vault passphrase</source>
        <translation>Passphrase des Tresors</translation>
    </message>
    <message>
        <source>Confirm passphrase</source>
        <translation>Passphrase bestätigen</translation>
    </message>
    <message>
        <source>Use at least 16 characters. There is no password recovery service.</source>
        <translation>Verwenden Sie mindestens 16 Zeichen. Es gibt keinen Dienst zur Wiederherstellung des Passworts.</translation>
    </message>
    <message>
        <source>Unlock with fingerprint</source>
        <translation>Mit Fingerabdruck entsperren</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>In Arbeit</translation>
    </message>
    <message>
        <source>Create your personal vault</source>
        <translation>Ihren persönlichen Tresor anlegen</translation>
    </message>
    <message>
        <source>Unlock your personal vault</source>
        <translation>Ihren persönlichen Tresor entsperren</translation>
    </message>
    <message>
        <source>Create personal vault</source>
        <translation>Persönlichen Tresor anlegen</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>Entsperren</translation>
    </message>
</context>
<context>
    <name>pellmora::VaultHome</name>
    <message>
        <source>Vault commands</source>
        <translation>Tresorbefehle</translation>
    </message>
    <message>
        <source>Add login</source>
        <translation>Zugangsdaten hinzufügen</translation>
    </message>
    <message>
        <source>Settings and sync</source>
        <translation>Einstellungen und Synchronisierung</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Dismiss</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Personal vault</source>
        <translation>Persönlicher Tresor</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Your personal vault</source>
        <translation>Ihr persönlicher Tresor</translation>
    </message>
    <message>
        <source>Select a login or add your first password.</source>
        <translation>Wählen Sie Zugangsdaten aus oder fügen Sie Ihr erstes Passwort hinzu.</translation>
    </message>
    <message>
        <source>No user name</source>
        <translation>Kein Benutzername</translation>
    </message>
    <message>
        <source>Password health</source>
        <translation>Passwortzustand</translation>
    </message>
    <message numerus="yes">
        <source>%n more changes can be saved in this vault. The vault keeps every change in its history, which holds at most 20,000 changes; once it is full, start a new vault from an exported backup to keep editing.</source>
        <translation>
            <numerusform>In diesem Tresor kann noch %n Änderung gespeichert werden. Der Tresor bewahrt jede Änderung in seinem Verlauf auf, der höchstens 20.000 Änderungen fasst; ist er voll, legen Sie aus einer exportierten Sicherung einen neuen Tresor an, um weiter zu bearbeiten.</numerusform>
            <numerusform>In diesem Tresor können noch %n Änderungen gespeichert werden. Der Tresor bewahrt jede Änderung in seinem Verlauf auf, der höchstens 20.000 Änderungen fasst; ist er voll, legen Sie aus einer exportierten Sicherung einen neuen Tresor an, um weiter zu bearbeiten.</numerusform>
        </translation>
    </message>
    <message>
        <source>This login has no one-time code.</source>
        <translation>Diese Zugangsdaten haben keinen Einmalcode.</translation>
    </message>
    <message>
        <source>Bring your passwords from Chrome, Firefox, KeePassXC or Bitwarden</source>
        <translation>Übernehmen Sie Ihre Passwörter aus Chrome, Firefox, KeePassXC oder Bitwarden</translation>
    </message>
    <message>
        <source>Import from another app…</source>
        <translation>Aus einer anderen App importieren …</translation>
    </message>
</context>
<context>
    <name>pellmora::VaultStore</name>
    <message numerus="yes">
        <source>Wait %n second(s) before trying again.</source>
        <translation>
            <numerusform>Warten Sie %n Sekunde, bevor Sie es erneut versuchen.</numerusform>
            <numerusform>Warten Sie %n Sekunden, bevor Sie es erneut versuchen.</numerusform>
        </translation>
    </message>
    <message>
        <source>The vault passphrase is incorrect.</source>
        <translation>Die Passphrase des Tresors ist falsch.</translation>
    </message>
    <message>
        <source>“%1” cannot be opened with this vault&apos;s key and was left where it is.</source>
        <translation>„%1“ lässt sich mit dem Schlüssel dieses Tresors nicht öffnen und blieb, wo es ist.</translation>
    </message>
    <message>
        <source>“%1” was left where it is: %2</source>
        <translation>„%1“ blieb, wo es ist: %2</translation>
    </message>
    <message>
        <source>“%1” was merged, but could not be moved to “%2”: %3</source>
        <translation>„%1“ wurde zusammengeführt, konnte aber nicht nach „%2“ verschoben werden: %3</translation>
    </message>
    <message>
        <source>Could not open the encrypted backup. %1</source>
        <translation>Die verschlüsselte Sicherung konnte nicht geöffnet werden. %1</translation>
    </message>
    <message>
        <source>Approve this device in your desktop app…</source>
        <translation>Bestätigen Sie dieses Gerät in Ihrer Desktop-App …</translation>
    </message>
    <message>
        <source>Syncing encrypted passwords…</source>
        <translation>Verschlüsselte Passwörter werden synchronisiert …</translation>
    </message>
    <message>
        <source>Sync complete. Review conflicting versions below; both have been kept.</source>
        <translation>Synchronisierung abgeschlossen. Prüfen Sie die Versionen im Konflikt unten; beide wurden behalten.</translation>
    </message>
    <message>
        <source>Sync complete.</source>
        <translation>Synchronisierung abgeschlossen.</translation>
    </message>
    <message>
        <source>Desktop pairing removed. Vault entries are unchanged.</source>
        <translation>Kopplung mit dem Desktop entfernt. Die Einträge des Tresors sind unverändert.</translation>
    </message>
    <message>
        <source>Could not disconnect. Start desktop sync and try again, or revoke this device from the desktop. %1</source>
        <translation>Trennen nicht möglich. Starten Sie die Synchronisierung auf dem Desktop und versuchen Sie es erneut, oder widerrufen Sie dieses Gerät auf dem Desktop. %1</translation>
    </message>
    <message>
        <source>The desktop had already forgotten this device. The pairing was removed.</source>
        <translation>Der Desktop hatte dieses Gerät bereits vergessen. Die Kopplung wurde entfernt.</translation>
    </message>
    <message>
        <source>Paired. Choose Sync now to merge the vaults.</source>
        <translation>Gekoppelt. Wählen Sie „Jetzt synchronisieren“, um die Tresore zusammenzuführen.</translation>
    </message>
</context>
<context>
    <name>pellmora::core</name>
    <message>
        <source>The work was stopped before it finished.</source>
        <translation>Die Arbeit wurde beendet, bevor sie fertig war.</translation>
    </message>
    <message>
        <source>AES-GCM needs a 32-byte key and a 12-byte nonce.</source>
        <translation>AES-GCM braucht einen 32-Byte-Schlüssel und eine 12-Byte-Nonce.</translation>
    </message>
    <message>
        <source>AES-GCM could not start.</source>
        <translation>AES-GCM konnte nicht starten.</translation>
    </message>
    <message>
        <source>AES-GCM input is too large.</source>
        <translation>Die Eingabe für AES-GCM ist zu groß.</translation>
    </message>
    <message>
        <source>AES-GCM rejected the associated data.</source>
        <translation>AES-GCM hat die zugehörigen Daten abgelehnt.</translation>
    </message>
    <message>
        <source>AES-GCM encryption failed.</source>
        <translation>Die Verschlüsselung mit AES-GCM ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>AES-GCM ciphertext is shorter than its tag.</source>
        <translation>Der AES-GCM-Geheimtext ist kürzer als sein Tag.</translation>
    </message>
    <message>
        <source>AES-GCM decryption failed.</source>
        <translation>Die Entschlüsselung mit AES-GCM ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>AES-GCM authentication failed.</source>
        <translation>Die Authentifizierung mit AES-GCM ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>HKDF cannot give that many bytes.</source>
        <translation>HKDF kann nicht so viele Bytes liefern.</translation>
    </message>
    <message>
        <source>HKDF is not available.</source>
        <translation>HKDF ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>HKDF failed.</source>
        <translation>HKDF ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>HMAC is not available.</source>
        <translation>HMAC ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>HMAC could not start.</source>
        <translation>HMAC konnte nicht starten.</translation>
    </message>
    <message>
        <source>HMAC failed.</source>
        <translation>HMAC ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>HMAC has no such hash.</source>
        <translation>HMAC kennt diesen Hash nicht.</translation>
    </message>
    <message>
        <source>PBKDF2 parameters are out of range.</source>
        <translation>Die Parameter für PBKDF2 liegen außerhalb des gültigen Bereichs.</translation>
    </message>
    <message>
        <source>PBKDF2 failed.</source>
        <translation>PBKDF2 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Secure random generation failed.</source>
        <translation>Das Erzeugen sicherer Zufallszahlen ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>SHA-256 is not available.</source>
        <translation>SHA-256 ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>SHA-256 failed.</source>
        <translation>SHA-256 ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Could not save “%1”: an item of that name already exists.</source>
        <translation>„%1“ konnte nicht gespeichert werden: Ein Element mit diesem Namen existiert bereits.</translation>
    </message>
    <message>
        <source>Could not delete “%1”: it is not a regular file.</source>
        <translation>„%1“ konnte nicht gelöscht werden: Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>“%1” is a link, not the export itself.</source>
        <translation>„%1“ ist eine Verknüpfung, nicht der Export selbst.</translation>
    </message>
    <message>
        <source>“%1” has other names; delete it in your file manager.</source>
        <translation>„%1“ hat weitere Namen; löschen Sie die Datei in Ihrer Dateiverwaltung.</translation>
    </message>
    <message>
        <source>Could not delete “%1”: %2. Its contents are already gone: only zeros are left in it.</source>
        <translation>„%1“ konnte nicht gelöscht werden: %2. Ihr Inhalt ist bereits entfernt: Sie enthält nur noch Nullen.</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation>der Datenträger ist schreibgeschützt</translation>
    </message>
    <message>
        <source>Could not save “%1”: %2.</source>
        <translation>„%1“ konnte nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Could not read “%1”: %2.</source>
        <translation>„%1“ konnte nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Could not create the folder “%1”: %2.</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>Could not move “%1”: %2.</source>
        <translation>„%1“ konnte nicht verschoben werden: %2.</translation>
    </message>
    <message>
        <source>Could not delete “%1”: %2.</source>
        <translation>„%1“ konnte nicht gelöscht werden: %2.</translation>
    </message>
    <message>
        <source>Could not release the lock of “%1”: %2.</source>
        <translation>Die Sperre von „%1“ konnte nicht aufgehoben werden: %2.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because its lock file could not be opened: %2.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil seine Sperrdatei nicht geöffnet werden konnte: %2.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because it could not be locked: %2.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil es nicht gesperrt werden konnte: %2.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 second.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil ein anderes Programm es %2 Sekunde lang gesperrt hielt.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 seconds.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil ein anderes Programm es %2 Sekunden lang gesperrt hielt.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 millisecond.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil ein anderes Programm es %2 Millisekunde lang gesperrt hielt.</translation>
    </message>
    <message>
        <source>Could not save “%1”, because another program has kept it locked for %2 milliseconds.</source>
        <translation>„%1“ konnte nicht gespeichert werden, weil ein anderes Programm es %2 Millisekunden lang gesperrt hielt.</translation>
    </message>
    <message>
        <source>Could not read “%1”: it is not a regular file.</source>
        <translation>„%1“ konnte nicht gelesen werden: Es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>A sync operation was changed; merge refused.</source>
        <translation>Ein Synchronisierungsvorgang wurde verändert; das Zusammenführen wurde abgelehnt.</translation>
    </message>
    <message>
        <source>Duplicate password identifier.</source>
        <translation>Doppelte Kennung eines Passworts.</translation>
    </message>
    <message>
        <source>Password is no longer available.</source>
        <translation>Das Passwort ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>Invalid or incomplete personal sync history.</source>
        <translation>Ungültiger oder unvollständiger persönlicher Synchronisierungsverlauf.</translation>
    </message>
    <message>
        <source>A vault supports at most 5,000 passwords.</source>
        <translation>Ein Tresor fasst höchstens 5.000 Passwörter.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a string.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „%1“ von „%2“ keine Zeichenkette ist.</translation>
    </message>
    <message>
        <source>a secure note</source>
        <translation>eine sichere Notiz</translation>
    </message>
    <message>
        <source>a card</source>
        <translation>eine Karte</translation>
    </message>
    <message>
        <source>an identity</source>
        <translation>eine Identität</translation>
    </message>
    <message>
        <source>an SSH key</source>
        <translation>ein SSH-Schlüssel</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a list.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „%1“ von „%2“ keine Liste ist.</translation>
    </message>
    <message>
        <source>This Bitwarden export is encrypted. Export it again as unencrypted JSON.</source>
        <translation>Dieser Bitwarden-Export ist verschlüsselt. Exportieren Sie ihn erneut als unverschlüsseltes JSON.</translation>
    </message>
    <message>
        <source>A quoted field is never closed, so the rest of the file could not be read.</source>
        <translation>Ein Feld in Anführungszeichen wird nie geschlossen, daher konnte der Rest der Datei nicht gelesen werden.</translation>
    </message>
    <message>
        <source>A field has text after its closing quote.</source>
        <translation>Ein Feld enthält Text nach seinem schließenden Anführungszeichen.</translation>
    </message>
    <message>
        <source>It has %1 fields, but the first line names %2.</source>
        <translation>Der Eintrag hat %1 Felder, aber die erste Zeile nennt %2.</translation>
    </message>
    <message>
        <source>The first line of the file names no “%1” column, so it is not an export of %2.</source>
        <translation>Die erste Zeile der Datei nennt keine Spalte „%1“, daher ist sie kein Export von %2.</translation>
    </message>
    <message>
        <source>Chrome, Chromium, Edge or Brave (CSV)</source>
        <translation>Chrome, Chromium, Edge oder Brave (CSV)</translation>
    </message>
    <message>
        <source>Firefox (CSV)</source>
        <translation>Firefox (CSV)</translation>
    </message>
    <message>
        <source>KeePassXC (CSV)</source>
        <translation>KeePassXC (CSV)</translation>
    </message>
    <message>
        <source>Bitwarden (CSV)</source>
        <translation>Bitwarden (CSV)</translation>
    </message>
    <message>
        <source>Bitwarden (JSON)</source>
        <translation>Bitwarden (JSON)</translation>
    </message>
    <message>
        <source>Choose the exported file itself, not a folder or a device.</source>
        <translation>Wählen Sie die exportierte Datei selbst, keinen Ordner und kein Gerät.</translation>
    </message>
    <message>
        <source>The file exceeds the supported size.</source>
        <translation>Die Datei überschreitet die unterstützte Größe.</translation>
    </message>
    <message>
        <source>The file is not UTF-8 text. Export it again as UTF-8.</source>
        <translation>Die Datei ist kein UTF-8-Text. Exportieren Sie sie erneut als UTF-8.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <source>This file is not a password export of a browser, KeePassXC or Bitwarden.</source>
        <translation>Diese Datei ist kein Passwortexport eines Browsers, von KeePassXC oder von Bitwarden.</translation>
    </message>
    <message>
        <source>It is not clear which app exported this file. Choose the app it came from.</source>
        <translation>Es ist nicht klar, welche App diese Datei exportiert hat. Wählen Sie die App, aus der sie stammt.</translation>
    </message>
    <message>
        <source>Its name is longer than 120 characters.</source>
        <translation>Der Name des Eintrags ist länger als 120 Zeichen.</translation>
    </message>
    <message>
        <source>Its user name is longer than 256 characters.</source>
        <translation>Der Benutzername des Eintrags ist länger als 256 Zeichen.</translation>
    </message>
    <message>
        <source>Its password is longer than 2,048 characters.</source>
        <translation>Das Passwort des Eintrags ist länger als 2.048 Zeichen.</translation>
    </message>
    <message>
        <source>Its website is longer than 500 characters.</source>
        <translation>Die Website des Eintrags ist länger als 500 Zeichen.</translation>
    </message>
    <message>
        <source>Its notes are longer than 5,000 characters.</source>
        <translation>Die Notizen des Eintrags sind länger als 5.000 Zeichen.</translation>
    </message>
    <message>
        <source>Its folder or group name is longer than 80 characters.</source>
        <translation>Der Ordner- oder Gruppenname des Eintrags ist länger als 80 Zeichen.</translation>
    </message>
    <message>
        <source>It has neither a user name nor a password.</source>
        <translation>Der Eintrag hat weder einen Benutzernamen noch ein Passwort.</translation>
    </message>
    <message>
        <source>It has no password, and every login in the vault needs one.</source>
        <translation>Der Eintrag hat kein Passwort, und alle Zugangsdaten im Tresor brauchen eines.</translation>
    </message>
    <message>
        <source>It has no name and no website to name it by.</source>
        <translation>Der Eintrag hat keinen Namen und keine Website, nach der er benannt werden könnte.</translation>
    </message>
    <message>
        <source>Its folder or group name holds a tab, a line break or another control character.</source>
        <translation>Der Ordner- oder Gruppenname des Eintrags enthält einen Tabulator, einen Zeilenumbruch oder ein anderes Steuerzeichen.</translation>
    </message>
    <message>
        <source>Its notes would be longer than 5,000 characters with its one-time codes, fields, addresses and old passwords kept in them, so it stays only in the export.</source>
        <translation>Die Notizen des Eintrags wären mit den darin aufbewahrten Einmalcodes, Feldern, Adressen und alten Passwörtern länger als 5.000 Zeichen, daher bleibt er nur im Export.</translation>
    </message>
    <message>
        <source>It is not a login, so it stays only in the export.</source>
        <translation>Der Eintrag enthält keine Zugangsdaten, daher bleibt er nur im Export.</translation>
    </message>
    <message>
        <source>It is %1, not a login, so it stays only in the export.</source>
        <translation>Der Eintrag ist %1 und enthält keine Zugangsdaten, daher bleibt er nur im Export.</translation>
    </message>
    <message>
        <source>Choose a length from 8 to 128 characters.</source>
        <translation>Wählen Sie eine Länge von 8 bis 128 Zeichen.</translation>
    </message>
    <message>
        <source>Choose letters, digits or symbols.</source>
        <translation>Wählen Sie Buchstaben, Ziffern oder Sonderzeichen.</translation>
    </message>
    <message>
        <source>Choose from 4 to 10 words.</source>
        <translation>Wählen Sie 4 bis 10 Wörter.</translation>
    </message>
    <message>
        <source>One-time codes must have 6 or 8 digits.</source>
        <translation>Einmalcodes müssen 6 oder 8 Ziffern haben.</translation>
    </message>
    <message>
        <source>A one-time code&apos;s period must be from 1 to 86,400 seconds.</source>
        <translation>Der Zeitraum eines Einmalcodes muss zwischen 1 und 86.400 Sekunden liegen.</translation>
    </message>
    <message>
        <source>The otpauth address has a parameter this app does not know: %1.</source>
        <translation>Die otpauth-Adresse hat einen Parameter, den diese App nicht kennt: %1.</translation>
    </message>
    <message>
        <source>The otpauth address names %1 twice.</source>
        <translation>Die otpauth-Adresse nennt %1 zweimal.</translation>
    </message>
    <message>
        <source>This is not an otpauth:// address.</source>
        <translation>Das ist keine otpauth://-Adresse.</translation>
    </message>
    <message>
        <source>Counter-based (hotp) one-time codes are not supported, only time-based (totp) ones.</source>
        <translation>Zählerbasierte (hotp) Einmalcodes werden nicht unterstützt, nur zeitbasierte (totp).</translation>
    </message>
    <message>
        <source>Only time-based (totp) one-time codes are supported.</source>
        <translation>Nur zeitbasierte (totp) Einmalcodes werden unterstützt.</translation>
    </message>
    <message>
        <source>The otpauth address holds a line break or another control character.</source>
        <translation>Die otpauth-Adresse enthält einen Zeilenumbruch oder ein anderes Steuerzeichen.</translation>
    </message>
    <message>
        <source>The otpauth address has a broken percent escape.</source>
        <translation>Die otpauth-Adresse enthält eine fehlerhafte Prozent-Kodierung.</translation>
    </message>
    <message>
        <source>The otpauth address has no secret.</source>
        <translation>Die otpauth-Adresse hat kein Geheimnis.</translation>
    </message>
    <message>
        <source>The otpauth address&apos;s secret is not base32.</source>
        <translation>Das Geheimnis der otpauth-Adresse ist nicht Base32.</translation>
    </message>
    <message>
        <source>The otpauth address&apos;s algorithm must be SHA1, SHA256 or SHA512.</source>
        <translation>Der Algorithmus der otpauth-Adresse muss SHA1, SHA256 oder SHA512 sein.</translation>
    </message>
    <message>
        <source>The secret is not base32 (the letters A to Z and the digits 2 to 7).</source>
        <translation>Das Geheimnis ist nicht Base32 (die Buchstaben A bis Z und die Ziffern 2 bis 7).</translation>
    </message>
    <message>
        <source>Enter an otpauth:// address or a base32 secret.</source>
        <translation>Geben Sie eine otpauth://-Adresse oder ein Base32-Geheimnis ein.</translation>
    </message>
    <message>
        <source>Weak password (%1)</source>
        <translation>Schwaches Passwort (%1)</translation>
    </message>
    <message>
        <source>Password used by %1 logins</source>
        <translation>Passwort wird von %1 Zugangsdaten verwendet</translation>
    </message>
    <message>
        <source>Very weak</source>
        <translation>Sehr schwach</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>Schwach</translation>
    </message>
    <message>
        <source>Fair</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>Stark</translation>
    </message>
    <message>
        <source>Very strong</source>
        <translation>Sehr stark</translation>
    </message>
    <message>
        <source>The fingerprint reader was disconnected.</source>
        <translation>Der Fingerabdruckleser wurde getrennt.</translation>
    </message>
    <message>
        <source>The fingerprint reader could not read the finger.</source>
        <translation>Der Fingerabdruckleser konnte den Finger nicht lesen.</translation>
    </message>
    <message>
        <source>Fingerprint authentication timed out.</source>
        <translation>Die Anmeldung per Fingerabdruck hat zu lange gedauert.</translation>
    </message>
    <message>
        <source>Fingerprint authentication was cancelled.</source>
        <translation>Die Anmeldung per Fingerabdruck wurde abgebrochen.</translation>
    </message>
    <message>
        <source>No fingerprint reader is available.</source>
        <translation>Es ist kein Fingerabdruckleser verfügbar.</translation>
    </message>
    <message>
        <source>a string</source>
        <translation>eine Zeichenkette</translation>
    </message>
    <message>
        <source>a boolean</source>
        <translation>ein Wahrheitswert</translation>
    </message>
    <message>
        <source>an array</source>
        <translation>ein Array</translation>
    </message>
    <message>
        <source>an object</source>
        <translation>ein Objekt</translation>
    </message>
    <message>
        <source>a number</source>
        <translation>eine Zahl</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because it isn&apos;t valid JSON (%1).</source>
        <translation>Die Daten konnten nicht gelesen werden, weil sie kein gültiges JSON sind (%1).</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the %1 is not a JSON object.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil „%1“ kein JSON-Objekt ist.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the %1 has no &quot;%2&quot; member.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil „%1“ kein Element „%2“ hat.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is %3, not %4.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „%1“ von „%2“ %3 ist, nicht %4.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not a whole number.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „%1“ von „%2“ keine ganze Zahl ist.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;%1&quot; member of the %2 is not valid Base64.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „%1“ von „%2“ kein gültiges Base64 ist.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because an element of %1 is %2, not a string.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil ein Element von „%1“ %2 ist, keine Zeichenkette.</translation>
    </message>
    <message>
        <source>too many values</source>
        <translation>zu viele Werte</translation>
    </message>
    <message>
        <source>repeated member name</source>
        <translation>wiederholter Elementname</translation>
    </message>
    <message>
        <source>number out of range</source>
        <translation>Zahl außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <source>Enter a title and password, and keep fields within their length limits.</source>
        <translation>Geben Sie einen Titel und ein Passwort ein und halten Sie die Längengrenzen der Felder ein.</translation>
    </message>
    <message>
        <source>The saved biometric key does not open this vault and was ignored. Unlock with your passphrase.</source>
        <translation>Der gespeicherte biometrische Schlüssel öffnet diesen Tresor nicht und wurde ignoriert. Entsperren Sie mit Ihrer Passphrase.</translation>
    </message>
    <message>
        <source>Could not remove biometric access (keyring %1).</source>
        <translation>Der biometrische Zugang konnte nicht entfernt werden (Schlüsselbund %1).</translation>
    </message>
    <message>
        <source>Set up a fingerprint in your system settings first. You can continue using your vault passphrase.</source>
        <translation>Richten Sie zuerst in Ihren Systemeinstellungen einen Fingerabdruck ein. Sie können weiterhin die Passphrase Ihres Tresors verwenden.</translation>
    </message>
    <message>
        <source>Enable biometric unlocking for your Pellmora personal vault</source>
        <translation>Entsperren per Fingerabdruck für Ihren persönlichen Pellmora-Tresor einschalten</translation>
    </message>
    <message>
        <source>Biometric setup was not completed. Your vault passphrase still works.</source>
        <translation>Die biometrische Einrichtung wurde nicht abgeschlossen. Die Passphrase Ihres Tresors funktioniert weiterhin.</translation>
    </message>
    <message>
        <source>Set up a fingerprint on this computer first.</source>
        <translation>Richten Sie zuerst auf diesem Computer einen Fingerabdruck ein.</translation>
    </message>
    <message>
        <source>Could not configure biometric protection.</source>
        <translation>Der biometrische Schutz konnte nicht eingerichtet werden.</translation>
    </message>
    <message>
        <source>Could not save the biometric key (keyring %1).</source>
        <translation>Der biometrische Schlüssel konnte nicht gespeichert werden (Schlüsselbund %1).</translation>
    </message>
    <message>
        <source>Unlock your Pellmora personal vault</source>
        <translation>Ihren persönlichen Pellmora-Tresor entsperren</translation>
    </message>
    <message>
        <source>Biometric unlock was unavailable or cancelled (keyring %1). Use your passphrase.</source>
        <translation>Biometrisches Entsperren war nicht verfügbar oder wurde abgebrochen (Schlüsselbund %1). Verwenden Sie Ihre Passphrase.</translation>
    </message>
    <message>
        <source>The vault&apos;s history is full (20,000 changes), so this change can&apos;t be saved. To keep editing, export a backup in Settings and sync, move the vault file aside, create a new vault and import the backup into it: a new vault starts a new history.</source>
        <translation>Der Verlauf des Tresors ist voll (20.000 Änderungen), daher kann diese Änderung nicht gespeichert werden. Um weiter zu bearbeiten, exportieren Sie unter „Einstellungen und Synchronisierung“ eine Sicherung, verschieben die Tresordatei, legen einen neuen Tresor an und importieren die Sicherung dort: Ein neuer Tresor beginnt einen neuen Verlauf.</translation>
    </message>
    <message>
        <source>Unlock the vault first.</source>
        <translation>Entsperren Sie zuerst den Tresor.</translation>
    </message>
    <message>
        <source>A vault already exists on this device.</source>
        <translation>Auf diesem Gerät gibt es bereits einen Tresor.</translation>
    </message>
    <message>
        <source>Invalid vault key.</source>
        <translation>Ungültiger Tresorschlüssel.</translation>
    </message>
    <message>
        <source>Disconnect the current desktop before pairing another.</source>
        <translation>Trennen Sie den aktuellen Desktop, bevor Sie einen anderen koppeln.</translation>
    </message>
    <message>
        <source>The vault was locked.</source>
        <translation>Der Tresor wurde gesperrt.</translation>
    </message>
    <message>
        <source>Pair your desktop first.</source>
        <translation>Koppeln Sie zuerst Ihren Desktop.</translation>
    </message>
    <message>
        <source>The desktop is unavailable on this network. Check its address and local-network permission.</source>
        <translation>Der Desktop ist in diesem Netzwerk nicht erreichbar. Prüfen Sie seine Adresse und die Berechtigung für das lokale Netzwerk.</translation>
    </message>
    <message>
        <source>Could not reach the desktop. Keep both apps open and unlocked on the same network, enable local-network access, and start desktop sync.</source>
        <translation>Der Desktop konnte nicht erreicht werden. Lassen Sie beide Apps im selben Netzwerk geöffnet und entsperrt, erlauben Sie den Zugriff auf das lokale Netzwerk und starten Sie die Synchronisierung auf dem Desktop.</translation>
    </message>
    <message>
        <source>Sync message is too large.</source>
        <translation>Die Synchronisierungsnachricht ist zu groß.</translation>
    </message>
    <message>
        <source>Sync timed out. Keep the desktop app open and try again.</source>
        <translation>Zeitüberschreitung bei der Synchronisierung. Lassen Sie die Desktop-App geöffnet und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The sync response was incomplete.</source>
        <translation>Die Antwort der Synchronisierung war unvollständig.</translation>
    </message>
    <message>
        <source>Sync response exceeds the size limit.</source>
        <translation>Die Antwort der Synchronisierung überschreitet die Größengrenze.</translation>
    </message>
    <message>
        <source>Unexpected sync response data.</source>
        <translation>Unerwartete Daten in der Antwort der Synchronisierung.</translation>
    </message>
    <message>
        <source>Invalid sync response headers.</source>
        <translation>Ungültige Kopfzeilen in der Antwort der Synchronisierung.</translation>
    </message>
    <message>
        <source>Invalid sync response.</source>
        <translation>Ungültige Antwort der Synchronisierung.</translation>
    </message>
    <message>
        <source>The desktop refused sync. Unlock it or generate a new pairing code.</source>
        <translation>Der Desktop hat die Synchronisierung abgelehnt. Entsperren Sie ihn oder erzeugen Sie einen neuen Kopplungscode.</translation>
    </message>
    <message>
        <source>Invalid sync response size.</source>
        <translation>Ungültige Größe der Antwort der Synchronisierung.</translation>
    </message>
    <message>
        <source>Sync was cancelled.</source>
        <translation>Die Synchronisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;port&quot; member of the pairing code is out of range.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „port“ des Kopplungscodes außerhalb des gültigen Bereichs liegt.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;expires&quot; member of the pairing code is not a number.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „expires“ des Kopplungscodes keine Zahl ist.</translation>
    </message>
    <message>
        <source>Paste the pairing code shown by your unlocked desktop app.</source>
        <translation>Fügen Sie den Kopplungscode ein, den Ihre entsperrte Desktop-App anzeigt.</translation>
    </message>
    <message>
        <source>Invalid pairing code.</source>
        <translation>Ungültiger Kopplungscode.</translation>
    </message>
    <message>
        <source>The pairing code is invalid or expired. Generate a new code on your desktop.</source>
        <translation>Der Kopplungscode ist ungültig oder abgelaufen. Erzeugen Sie auf Ihrem Desktop einen neuen Code.</translation>
    </message>
    <message>
        <source>Sync supports local-network addresses only.</source>
        <translation>Die Synchronisierung unterstützt nur Adressen im lokalen Netzwerk.</translation>
    </message>
    <message>
        <source>An old sync response was rejected.</source>
        <translation>Eine veraltete Antwort der Synchronisierung wurde abgelehnt.</translation>
    </message>
    <message>
        <source>Sync could not finish. Keep the desktop vault unlocked, close editing dialogs, and try again.</source>
        <translation>Die Synchronisierung konnte nicht abgeschlossen werden. Lassen Sie den Tresor auf dem Desktop entsperrt, schließen Sie Bearbeitungsdialoge und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Incomplete pairing response.</source>
        <translation>Unvollständige Antwort auf die Kopplung.</translation>
    </message>
    <message>
        <source>The desktop did not return a sync document.</source>
        <translation>Der Desktop hat kein Synchronisierungsdokument zurückgegeben.</translation>
    </message>
    <message>
        <source>The desktop did not confirm disconnection.</source>
        <translation>Der Desktop hat das Trennen nicht bestätigt.</translation>
    </message>
    <message>
        <source>The revoke request&apos;s time is not a timestamp.</source>
        <translation>Die Zeit der Widerrufsanfrage ist kein Zeitstempel.</translation>
    </message>
    <message>
        <source>The sync response could not be authenticated. No passwords were imported.</source>
        <translation>Die Antwort der Synchronisierung konnte nicht authentifiziert werden. Es wurden keine Passwörter importiert.</translation>
    </message>
    <message>
        <source>Invalid pairing key.</source>
        <translation>Ungültiger Kopplungsschlüssel.</translation>
    </message>
    <message>
        <source>Invalid encrypted sync response.</source>
        <translation>Ungültige verschlüsselte Antwort der Synchronisierung.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because the &quot;port&quot; member of the saved pairing is not a port number.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil das Element „port“ der gespeicherten Kopplung keine Portnummer ist.</translation>
    </message>
    <message>
        <source>Invalid saved pairing.</source>
        <translation>Ungültige gespeicherte Kopplung.</translation>
    </message>
    <message>
        <source>Could not protect this device pairing in keyring (%1).</source>
        <translation>Die Kopplung dieses Geräts konnte nicht im Schlüsselbund geschützt werden (%1).</translation>
    </message>
    <message>
        <source>Could not remove the saved pairing (keyring %1).</source>
        <translation>Die gespeicherte Kopplung konnte nicht entfernt werden (Schlüsselbund %1).</translation>
    </message>
    <message>
        <source>The saved pairing could not be verified and was ignored. Pair the desktop again.</source>
        <translation>Die gespeicherte Kopplung konnte nicht überprüft werden und wurde ignoriert. Koppeln Sie den Desktop erneut.</translation>
    </message>
    <message>
        <source>Choose a backup file on this computer.</source>
        <translation>Wählen Sie eine Sicherungsdatei auf diesem Computer.</translation>
    </message>
    <message>
        <source>Choose the exported backup file inside the folder.</source>
        <translation>Wählen Sie die exportierte Sicherungsdatei im Ordner.</translation>
    </message>
    <message>
        <source>Backup exceeds the supported size.</source>
        <translation>Die Sicherung überschreitet die unterstützte Größe.</translation>
    </message>
    <message>
        <source>Unsupported or damaged encrypted vault.</source>
        <translation>Nicht unterstützter oder beschädigter verschlüsselter Tresor.</translation>
    </message>
    <message>
        <source>The passphrase is incorrect or the vault has been changed or damaged.</source>
        <translation>Die Passphrase ist falsch, oder der Tresor wurde verändert oder beschädigt.</translation>
    </message>
    <message>
        <source>Vault exceeds 20 MB.</source>
        <translation>Der Tresor ist größer als 20 MB.</translation>
    </message>
    <message>
        <source>Unsupported vault contents.</source>
        <translation>Nicht unterstützter Inhalt des Tresors.</translation>
    </message>
    <message>
        <source>Use a passphrase of 16–1,024 characters.</source>
        <translation>Verwenden Sie eine Passphrase mit 16 bis 1.024 Zeichen.</translation>
    </message>
    <message>
        <source>Key derivation failed.</source>
        <translation>Die Schlüsselableitung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>Vault entries and sync history do not match.</source>
        <translation>Die Einträge des Tresors und der Synchronisierungsverlauf stimmen nicht überein.</translation>
    </message>
    <message>
        <source>Encrypted file is too large.</source>
        <translation>Die verschlüsselte Datei ist zu groß.</translation>
    </message>
    <message>
        <source>Paired-device storage is unavailable (keyring %1).</source>
        <translation>Der Speicher für gekoppelte Geräte ist nicht verfügbar (Schlüsselbund %1).</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because a number is not a whole number.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil eine Zahl keine ganze Zahl ist.</translation>
    </message>
    <message>
        <source>The data couldn&apos;t be read because a value is %1, not what its record holds.</source>
        <translation>Die Daten konnten nicht gelesen werden, weil ein Wert %1 ist und nicht das, was sein Eintrag enthält.</translation>
    </message>
    <message>
        <source>null</source>
        <translation>null</translation>
    </message>
</context>
<context>
    <name>pellmora::panels</name>
    <message>
        <source>Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;All files (*)</source>
        <translation>Bilder (*.png *.jpg *.jpeg *.gif *.bmp *.webp);;Alle Dateien (*)</translation>
    </message>
</context>
</TS>
