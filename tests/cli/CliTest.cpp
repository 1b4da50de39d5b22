// pellmora-cli run as a child process, as a user runs it: in a throw-away data folder
// (XDG_DATA_HOME, XDG_CONFIG_HOME, HOME), with no session bus, so that neither the user's
// vault and settings nor the user's keyring is ever touched, and in a session of its own,
// without a terminal to prompt on.
#include "files/FileLock.h"
#include "store/VaultStore.h"
#include "support/MemoryPlatform.h"
#include "support/WaitFor.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace pellmora;

// Failures show texts as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// The one passphrase of the shared vault and of every vault CliChanges creates; it is also written
// to the passphrase file and typed on the pseudo-terminal.
const QString passphrase = QStringLiteral("correct horse battery staple");

// status stays -1, with empty texts, when run gives up on a process that did not end normally.
struct Finished {
    int status = -1;
    QString out;
    QString err;
};

// Fixture whose folder, passphrase file and shared vault of five logins are made once for the
// whole suite; the ids of those logins are kept for the tests that name them.
class CliTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Held by pointer in a static so it lives from SetUpTestSuite to TearDownTestSuite; every
        // path the child process sees is inside it.
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        passphraseFile = folder->filePath(QStringLiteral("passphrase"));
        // Mode 0600 because the program refuses a passphrase file that others can read, as the
        // "passphrase file others read" row shows.
        writeFile(passphraseFile, (passphrase + QLatin1Char('\n')).toUtf8(), 0600);
        // With no terminal and no passphrase file, the new passphrase comes from standard input;
        // with no --vault, the vault goes to the default place under XDG_DATA_HOME.
        const Finished created = run({QStringLiteral("create")}, passphrase.toUtf8() + '\n');
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        // Each call prints the new login's id, kept for %ID%, while the password line goes to
        // standard input. The notes carry a one-time code key, which the show and totp rows rely
        // on.
        github = addLogin({"--title", "GitHub", "--username", "alice", "--url",
                           "https://github.com", "--notes",
                           "Recovery codes in the safe\notpauth://totp/GitHub:alice?secret="
                           "JBFHX9CSUMMI2IFV&issuer=GitHub"},
                          "gh-Secret-9f3kq!x7Lz");
        // Two logins titled Mail give the "ambiguous title" row its two ids. Because --generate
        // needs no password, standard input holds only a newline.
        mail1 = addLogin({"--title", "Mail", "--username", "first", "--generate"}, "");
        mail2 = addLogin({"--title", "Mail", "--username", "second", "--generate"}, "");
        // Bank and Shop share letmein1, which the health row expects to see reported as weak for
        // Bank and as used by 2 logins for Shop.
        bank = addLogin({"--title", "Bank", "--username", "al"}, "letmein1");
        shop = addLogin({"--title", "Shop", "--category", "Stores"}, "letmein1");
    }

    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    // The default vault location inside the data folder that environment() sets as XDG_DATA_HOME.
    static QString vaultPath() {
        return folder->filePath(QStringLiteral("data/Pellmora/personal-vault.json"));
    }

    // The ASSERTs end only this helper, not the calling test. chmod after writing sets the exact
    // mode, whatever the umask was.
    static void writeFile(const QString& path, const QByteArray& bytes, int mode = 0600) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    }

    // Every child gets this environment: no display variables, so no desktop session is found;
    // data, config and home inside the temporary folder; a session bus address that points at a
    // socket that does not exist; and a fixed C.UTF-8 locale for the texts compared below.
    static QProcessEnvironment environment() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           folder->filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           folder->filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("HOME"), folder->filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") +
                               folder->filePath(QStringLiteral("no-bus")));
        // Removed so that only the copy test, which sets offscreen, chooses a platform plugin.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return environment;
    }

    static void start(QProcess& process, const QStringList& arguments,
                      const QProcessEnvironment& environment = CliTest::environment()) {
        process.setProcessEnvironment(environment);
        // setsid in the child leaves the test's session, so the program has no terminal to prompt
        // on and must use standard input or the passphrase file.
        process.setChildProcessModifier([] { ::setsid(); }); // no controlling terminal
        process.start(QStringLiteral(PELLMORA_CLI_PATH), arguments);
    }

    // Writes all input, then closes standard input so the program reads end of file instead of
    // waiting. A run that lasts past 120 seconds or crashes is reported, killed and returned with
    // status -1.
    static Finished run(const QStringList& arguments, const QByteArray& input = {}) {
        QProcess process;
        start(process, arguments);
        process.write(input);
        process.closeWriteChannel();
        Finished result;
        if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "pellmora-cli did not end normally: "
                          << arguments.join(' ').toStdString();
            process.kill();
            process.waitForFinished();
            return result;
        }
        // Both streams are read only after the process has ended; QProcess keeps what it received
        // until then.
        result.status = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // The global option goes before the command, as the usage line "[--vault PATH]
    // [--passphrase-file FILE] COMMAND" expects. With the passphrase in the file, standard input
    // is free for a password.
    static QStringList withFile(QStringList arguments) {
        return QStringList{QStringLiteral("--passphrase-file"), passphraseFile} + arguments;
    }

    // Options are read as UTF-8, and the password plus a newline becomes the program's standard
    // input. EXPECT rather than ASSERT lets the helper return a value; on failure, the id is
    // whatever standard output held.
    static QString addLogin(std::initializer_list<const char*> options, const char* password) {
        QStringList arguments{QStringLiteral("add")};
        for (const char* option : options) {
            arguments << QString::fromUtf8(option);
        }
        const Finished added = run(withFile(arguments), QByteArray(password) + '\n');
        EXPECT_EQ(added.status, 0) << added.err.toStdString();
        return added.out.trimmed();
    }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString passphraseFile;
    // Ids of the five logins made in SetUpTestSuite; only github is substituted into the rows.
    static inline QString github, mail1, mail2, bank, shop;
};

// One row: the arguments (%ID% for GitHub's id, %FILE% for the passphrase file, %DIR% for the
// test's folder), standard input, the exit status, and patterns standard output and standard
// error must match, and a text neither may hold.
struct Case {
    const char* name;
    std::vector<const char*> arguments;
    const char* input;
    int status;
    const char* out;
    const char* err;
    // Null means no text is forbidden; otherwise neither stream may contain it, as with the
    // one-time code secret that show must hide.
    const char* never = nullptr;
};

// Rows are named by their name.
void PrintTo(const Case& row, std::ostream* out) {
    *out << row.name;
}

// The shared passphrase as a typed line, fed on standard input where no passphrase file is named.
const char* const correct = "correct horse battery staple\n";

// Exit status 2 marks a mistake in the command line, 1 a failure while running, and 0 success.
// Patterns are searched for rather than matched whole, so ^ and $ anchor where needed, and "^$" is
// the pattern for no output. Rows that read a vault use the shared one from SetUpTestSuite: "list"
// expects Bank, GitHub, Mail, Mail, Shop in that order, and "list matching" finds Shop through its
// category Stores, matched whatever the case.
const Case cases[] = {
    {"help", {"--help"}, "", 0, "Usage: pellmora-cli .*COMMAND.*\\n  ls \\[QUERY\\]", "^$"},
    {"command help", {"show", "--help"}, "", 0, "--reveal", "^$"},
    {"no command", {}, "", 2, "^$", "Name a command\\."},
    {"unknown command", {"frobnicate"}, "", 2, "^$", "There is no command “frobnicate”"},
    {"missing item", {"show"}, correct, 2, "^$", "needs ITEM"},
    {"unknown option", {"ls", "--bogus"}, correct, 2, "^$", "There is no option --bogus"},
    {"option without value", {"generate", "--length"}, "", 2, "^$", "--length needs a value"},
    {"length not a number", {"generate", "--length", "abc"}, "", 2, "^$", "whole number"},
    {"length out of range", {"generate", "--length=7"}, "", 2, "^$", "from 8 to 128"},
    {"letters and digits",
     {"generate", "--length", "20", "--no-symbols"},
     "",
     0,
     "^[A-Za-z0-9]{20}\\n$",
     "^$"},
    {"passphrase words", {"generate", "--words", "5"}, "", 0, "^[a-z]+(-[a-z]+){4}\\n$", "^$"},
    {"length and words", {"generate", "--words", "5", "--length", "20"}, "", 2, "^$", "not both"},
    {"list",
     {"ls"},
     correct,
     0,
     "^[0-9a-fA-F-]{36}\\tBank\\tal\\n[0-9a-fA-F-]{36}\\tGitHub\\talice\\n.*\\tMail\\t.*\\tMail\\t."
     "*"
     "\\tShop\\t\\n$",
     "^$"},
    {"list matching", {"ls", "STORES"}, correct, 0, "^[0-9a-fA-F-]{36}\\tShop\\t\\n$", "^$"},
    {"show hides secrets",
     {"show", "GitHub"},
     correct,
     0,
     "Title: GitHub\\nUser name: alice\\nPassword: \\(hidden.*Recovery codes in the safe\\n  "
     "\\(a one-time code key, hidden",
     "^$",
     "JBFHX9CSUMMI2IFV"},
    {"show reveals",
     {"show", "%ID%", "--reveal"},
     correct,
     0,
     "Password: gh-Secret-9f3kq!x7Lz\\n.*secret=JBFHX9CSUMMI2IFV",
     "^$"},
    {"unknown item",
     {"show", "Nope"},
     correct,
     1,
     "^$",
     "^pellmora-cli: No login has the id or title “Nope”\\.\\n$"},
    {"ambiguous title",
     {"show", "Mail"},
     correct,
     1,
     "^$",
     "Several logins are titled “Mail”: name one by its id \\([0-9a-fA-F-]{36}, "
     "[0-9a-fA-F-]{36}\\)"},
    {"one-time code", {"totp", "GitHub"}, correct, 0, "^[0-9]{6}\\n$", "^$"},
    {"no one-time code", {"totp", "Bank"}, correct, 1, "^$", "“Bank” has no one-time code"},
    {"health",
     {"health"},
     correct,
     0,
     "^(?=.*Weak password \\([^)]+\\)\\t[0-9a-fA-F-]{36}\\tBank\\n)"
     "(?=.*Password used by 2 logins\\t[0-9a-fA-F-]{36}\\tShop\\n)(?!.*GitHub)",
     "^$",
     "letmein1"},
    {"wrong passphrase",
     {"ls"},
     "battery staple horse correct\n",
     1,
     "^$",
     "^pellmora-cli: The passphrase is incorrect or the vault has been changed or damaged\\.\\n$"},
    {"passphrase file others read",
     {"--passphrase-file", "%DIR%/open-passphrase", "ls"},
     "",
     1,
     "^$",
     "can be read by other users: make it private with “chmod 600”\\.\\n$"},
    {"missing passphrase file",
     {"--passphrase-file", "%DIR%/none", "ls"},
     "",
     1,
     "^$",
     "Could not read “none”"},
    {"no vault",
     {"--vault", "%DIR%/elsewhere.json", "ls"},
     correct,
     1,
     "^$",
     "There is no vault at “.*elsewhere\\.json”"},
    {"vault is a folder", {"--vault", "%DIR%", "ls"}, correct, 1, "^$", "not a regular file"},
    {"damaged vault",
     {"--vault", "%DIR%/damaged.json", "ls"},
     correct,
     1,
     "^$",
     "isn't valid JSON"},
    {"vault exists", {"create"}, correct, 1, "^$", "A vault already exists on this device\\."},
    {"no terminal for the passphrase",
     {"add", "--title", "X"},
     "secret\n",
     1,
     "^$",
     "There is no terminal to ask for the passphrase on"},
    {"add without title", {"add"}, "", 2, "^$", "needs a title"},
    {"edit without change", {"edit", "GitHub"}, correct, 2, "^$", "Name what to change"},
    {"copy of an unknown field",
     {"copy", "GitHub", "--field", "notes"},
     correct,
     2,
     "^$",
     "--field takes password, username or url"},
    {"copy without a display",
     {"copy", "GitHub"},
     correct,
     1,
     "^$",
     "Copying needs the clipboard of a desktop session, and there is no display\\."},
    {"import of a missing file",
     {"import", "%DIR%/gone.csv"},
     correct,
     1,
     "^$",
     "Could not read “gone\\.csv”"},
    {"export with the wrong passphrase",
     {"export", "--format", "browser-csv", "--out", "%DIR%/refused.csv"},
     "not the passphrase\n",
     1,
     "^$",
     "^pellmora-cli: "},
    {"export of an unknown format",
     {"export", "--format", "xml", "--out", "x"},
     "",
     2,
     "^$",
     "--format takes"},
    {"export without a file",
     {"export", "--format", "browser-csv"},
     "",
     2,
     "^$",
     "--format FORMAT --out FILE"},
};

// Runs every row of cases against the shared vault.
class CliCommands : public CliTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CliCommands, GiveTheirOutputAndStatus) {
    // Rewritten before each row: a passphrase file that others may read (0644) and a vault file
    // cut off mid-JSON, for the rows that point at them.
    writeFile(folder->filePath(QStringLiteral("open-passphrase")), passphrase.toUtf8(), 0644);
    writeFile(folder->filePath(QStringLiteral("damaged.json")), "{\"version\":1,\"salt\":", 0600);
    const Case& row = GetParam();
    QStringList arguments;
    // %ID% becomes github's id and %DIR% the folder's path, so %DIR%/none becomes a path inside
    // the temporary folder.
    for (const char* argument : row.arguments) {
        arguments << QString::fromUtf8(argument)
                         .replace(QStringLiteral("%ID%"), github)
                         .replace(QStringLiteral("%DIR%"), folder->path());
    }
    const Finished result = run(arguments, row.input);
    EXPECT_EQ(result.status, row.status) << result.err.toStdString();
    // DotMatchesEverythingOption lets . cross newlines, which multi-line rows such as "list" and
    // "show hides secrets" rely on.
    const auto matches = [](const QString& text, const char* pattern) {
        return QRegularExpression(QString::fromUtf8(pattern),
                                  QRegularExpression::DotMatchesEverythingOption)
            .match(text)
            .hasMatch();
    };
    EXPECT_TRUE(matches(result.out, row.out)) << "standard output: " << result.out.toStdString();
    EXPECT_TRUE(matches(result.err, row.err)) << "standard error: " << result.err.toStdString();
    // Checked in both streams, so a secret cannot show up in an error message either.
    if (row.never) {
        EXPECT_FALSE(result.out.contains(QString::fromUtf8(row.never)));
        EXPECT_FALSE(result.err.contains(QString::fromUtf8(row.never)));
    }
}

// Names each instance after its row and turns every character that is not a letter or digit into
// '_', because test names must be identifiers: "one-time code" becomes one_time_code.
INSTANTIATE_TEST_SUITE_P(Table, CliCommands, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             for (char& character : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(character))) {
                                     character = '_';
                                 }
                             }
                             return name;
                         });

// A terminal for the program: a pseudo-terminal that is its controlling terminal and its
// standard input, the test at the other end.
class Terminal {
public:
    // O_NOCTTY keeps the test process from taking the pseudo-terminal as its own controlling
    // terminal. grantpt and unlockpt must succeed before the slave side can be opened. ptsname's
    // text is copied into slave_ here, in the parent.
    Terminal()
        : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        slave_ = ::ptsname(master_);
    }
    ~Terminal() { ::close(master_); }

    // Runs in the child between fork and exec: only async-signal-safe calls.
    std::function<void()> attach() const {
        // The lambda holds its own copy of the slave's name. setsid starts a session with no
        // terminal; opening the slave and then TIOCSCTTY makes it the controlling terminal. Only
        // standard input is replaced, so standard output and error stay QProcess's pipes, and what
        // the program writes to the terminal reaches the master.
        return [slave = slave_] {
            ::setsid();
            const int terminal = ::open(slave.constData(), O_RDWR);
            ::ioctl(terminal, TIOCSCTTY, 0);
            ::dup2(terminal, STDIN_FILENO);
        };
    }

    // What the program wrote to the terminal until `expected` appeared, or 60 seconds passed.
    QByteArray readUntil(const QByteArray& expected) {
        QByteArray seen;
        QDeadlineTimer deadline(60'000);
        // Polls in 100 ms steps so the deadline is checked even when nothing arrives; a failed or
        // empty read ends the loop with what has been seen so far.
        while (!seen.contains(expected) && !deadline.hasExpired()) {
            pollfd ready{master_, POLLIN, 0};
            if (::poll(&ready, 1, 100) == 1) {
                char buffer[256];
                const ssize_t read = ::read(master_, buffer, sizeof buffer);
                if (read <= 0) {
                    break;
                }
                seen.append(buffer, read);
            }
        }
        return seen;
    }

    // The newline ends the line as the Enter key would, and the whole line must go out in one
    // write.
    void type(const QByteArray& line) {
        const QByteArray text = line + '\n';
        EXPECT_EQ(::write(master_, text.constData(), text.size()), text.size());
    }

private:
    int master_;
    QByteArray slave_;
};

// Drives the shared vault through the pseudo-terminal: a wrong passphrase first, then the right
// one at the second prompt. Nothing typed may come back on the terminal, the error goes to
// standard error and the listing to standard output.
TEST_F(CliTest, OnATerminalThePassphraseIsAskedWithoutEchoAndMayBeRetyped) {
    Terminal terminal;
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setChildProcessModifier(terminal.attach());
    process.start(QStringLiteral(PELLMORA_CLI_PATH),
                  {QStringLiteral("ls"), QStringLiteral("Bank")});
    // ASSERT stops the test if the first prompt does not come within readUntil's 60 seconds.
    ASSERT_TRUE(terminal.readUntil("Vault passphrase: ").contains("Vault passphrase: "));
    terminal.type("battery staple horse correct");
    // After the store's wait for a failed attempt, the prompt comes again.
    const QByteArray again = terminal.readUntil("Vault passphrase: ");
    EXPECT_TRUE(again.contains("Vault passphrase: ")) << again.toStdString();
    terminal.type(passphrase.toUtf8());
    ASSERT_TRUE(process.waitForFinished(60'000));
    // again starts right after the first prompt, and the rest follows the second one, so an echo
    // of either typed passphrase would appear in shown.
    const QByteArray shown = again + terminal.readUntil("\n");
    EXPECT_FALSE(shown.contains("battery staple horse correct"))
        << "echoed: " << shown.toStdString();
    EXPECT_FALSE(shown.contains(passphrase.toUtf8())) << "echoed: " << shown.toStdString();
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().contains("\tBank\tal\n"));
    EXPECT_TRUE(process.readAllStandardError().contains("The passphrase is incorrect"));
}

// A second, mistyped passphrase makes create fail with status 1, and no vault file may be left at
// the given path.
TEST_F(CliTest, CreateOnATerminalAsksTwiceAndRefusesTwoDifferentPassphrases) {
    Terminal terminal;
    QProcess process;
    process.setProcessEnvironment(environment());
    process.setChildProcessModifier(terminal.attach());
    const QString other = folder->filePath(QStringLiteral("typed.json"));
    process.start(QStringLiteral(PELLMORA_CLI_PATH),
                  {QStringLiteral("--vault"), other, QStringLiteral("create")});
    ASSERT_TRUE(terminal.readUntil("New vault passphrase: ").contains("New vault passphrase: "));
    terminal.type(passphrase.toUtf8());
    ASSERT_TRUE(terminal.readUntil("again: ").contains("again: "));
    // Differs from the first passphrase by one letter.
    terminal.type("correct horse battery stapler");
    ASSERT_TRUE(process.waitForFinished(60'000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("The two passphrases differ."));
    EXPECT_FALSE(QFile::exists(other));
}

// The command line follows the desktop's language too: its own texts and the core's
// sentences, with their parts filled in after the translation.
TEST_F(CliTest, SpeaksTheDesktopsLanguage) {
    struct Case {
        const char* language; // LANGUAGE; the C locale otherwise
        QStringList arguments;
        int status;
        QString expected;
    };
    const Case cases[] = {
        {"", {"generate", "--length", "5"}, 2, "Choose a length from 8 to 128 characters."},
        {"de", {"generate", "--length", "5"}, 2, "Wählen Sie eine Länge von 8 bis 128 Zeichen."},
        {"", {"show", "Nothing"}, 1, "No login has the id or title “Nothing”."},
        {"de",
         {"show", "Nothing"},
         1,
         "Keine Zugangsdaten haben die Kennung oder den Titel „Nothing“."},
    };
    // LANGUAGE picks the translation, and an empty value falls back to the C locale from
    // environment(). The German rows also check that the filled-in title sits in German quotation
    // marks.
    for (const Case& c : cases) {
        QProcessEnvironment environment = CliTest::environment();
        environment.insert(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        QProcess process;
        // The passphrase comes from the file, so closing standard input at once leaves the program
        // nothing to wait for.
        start(process, withFile(c.arguments), environment);
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(120'000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), c.status) << err.toStdString();
        EXPECT_TRUE(err.contains(c.expected))
            << c.language << ": " << err.toStdString() << " lacks " << c.expected.toStdString();
    }
}

// Each command's help exits with 0 and starts with the full usage line, global options first, e.g.
// "Usage: pellmora-cli [--vault PATH] [--passphrase-file FILE] rm".
TEST_F(CliTest, EveryCommandHasItsHelp) {
    for (const char* command : {"create", "ls", "show", "copy", "add", "edit", "rm", "generate",
                                "totp", "health", "import", "export"}) {
        const Finished help = run({QString::fromLatin1(command), QStringLiteral("--help")});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_TRUE(help.out.startsWith(
            QStringLiteral("Usage: pellmora-cli [--vault PATH] [--passphrase-file FILE] %1")
                .arg(QString::fromLatin1(command))))
            << help.out.toStdString();
        EXPECT_TRUE(help.out.contains(QStringLiteral("--passphrase-file FILE"))) << command;
    }
}

// Changes, each on a vault of its own beside the shared one.
class CliChanges : public CliTest {
protected:
    // Each test gets a new vault in the shared folder named after the test, e.g.
    // AnInvalidLoginIsRefusedAndNothingIsWritten.json, so its changes never reach the shared vault
    // that the table reads.
    void SetUp() override {
        vault =
            folder->filePath(QString::fromStdString(
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                             QStringLiteral(".json"));
        // create takes the passphrase from standard input and reports the path it wrote.
        const Finished created = inVault({QStringLiteral("create")}, correct);
        ASSERT_EQ(created.status, 0) << created.err.toStdString();
        EXPECT_EQ(created.out, QStringLiteral("Created a new vault at “%1”.\n").arg(vault));
    }

    // --vault comes before any other option, so withPassphraseFile yields --vault PATH
    // --passphrase-file FILE COMMAND.
    Finished inVault(QStringList arguments, const QByteArray& input) {
        return run(QStringList{QStringLiteral("--vault"), vault} + arguments, input);
    }

    Finished withPassphraseFile(QStringList arguments, const QByteArray& input = {}) {
        return inVault(withFile(arguments), input);
    }

    // The raw file, for comparing before and after a change that must write nothing.
    QByteArray vaultBytes() {
        QFile file(vault);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QString vault;
};

// Follows one login from add, to edit, to a generated password, to removal, reading it back with
// show --reveal after each step.
TEST_F(CliChanges, AddEditAndRemoveALoginThroughTheStore) {
    const Finished added = withPassphraseFile({QStringLiteral("add"), QStringLiteral("--title"),
                                               QStringLiteral("Forum"),
                                               QStringLiteral("--username"), QStringLiteral("ann")},
                                              "Pw-4-the-forum!\n");
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    // add prints only the new id, a 36-character UUID-shaped text.
    const QString id = added.out.trimmed();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-fA-F-]{36}$")).match(id).hasMatch())
        << id.toStdString();
    // Written encrypted: the password is nowhere in the file.
    EXPECT_FALSE(vaultBytes().contains("Pw-4-the-forum!"));

    // A login may be named by title or by id; here it is the title, with the passphrase on
    // standard input.
    const Finished edited = inVault(
        {QStringLiteral("edit"), QStringLiteral("Forum"), QStringLiteral("--username"),
         QStringLiteral("bob"), QStringLiteral("--url"), QStringLiteral("https://forum.example")},
        correct);
    ASSERT_EQ(edited.status, 0) << edited.err.toStdString();
    const Finished shown =
        inVault({QStringLiteral("show"), id, QStringLiteral("--reveal")}, correct);
    EXPECT_TRUE(shown.out.contains(QStringLiteral("User name: bob\nPassword: Pw-4-the-forum!\n"
                                                  "Website: https://forum.example\n")))
        << shown.out.toStdString();

    const Finished renewed =
        inVault({QStringLiteral("edit"), id, QStringLiteral("--generate")}, correct);
    ASSERT_EQ(renewed.status, 0) << renewed.err.toStdString();
    EXPECT_TRUE(renewed.out.isEmpty()); // the new password is never printed
    const Finished after =
        inVault({QStringLiteral("show"), id, QStringLiteral("--reveal")}, correct);
    EXPECT_FALSE(after.out.contains(QStringLiteral("Pw-4-the-forum!")));
    // A generated password here is 32 characters drawn from letters, digits, + and /.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Password: [A-Za-z0-9+/]{32}\n"))
                    .match(after.out)
                    .hasMatch())
        << after.out.toStdString();

    const Finished removed = inVault({QStringLiteral("rm"), QStringLiteral("Forum")}, correct);
    ASSERT_EQ(removed.status, 0) << removed.err.toStdString();
    // After rm the list is empty, and showing the id fails with status 1.
    EXPECT_EQ(inVault({QStringLiteral("ls")}, correct).out, QString());
    EXPECT_EQ(inVault({QStringLiteral("show"), id}, correct).status, 1);
}

// Another writer holds the vault's lock: a change waits for it, goes on once it is released,
// and after waiting in vain says so and writes nothing.
TEST_F(CliChanges, ALockedVaultIsWaitedForAndNeverWrittenUnderAnotherHolder) {
    // The test holds an exclusive flock on the lock file that FileLock derives from the vault's
    // path, as another writer would.
    const std::string lockFile =
        files::FileLock::lockFileFor(QFile::encodeName(vault).toStdString());
    int held = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const QByteArray before = vaultBytes();
    const QStringList adding{QStringLiteral("add"), QStringLiteral("--title"),
                             QStringLiteral("Forum")};
    // This add waits for the lock, gives up with status 1 after 10 seconds, and leaves the vault's
    // bytes as they were.
    const Finished refused = withPassphraseFile(adding, "Pw-4-the-forum!\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.endsWith(
        QStringLiteral("because another program has kept it locked for 10 seconds.\n")))
        << refused.err.toStdString();
    EXPECT_EQ(vaultBytes(), before);
    EXPECT_EQ(inVault({QStringLiteral("ls")}, correct).out, QString()); // reading needs no lock

    // A second add started while the lock is held must still be running after 3 seconds. Once the
    // descriptor is closed the flock is dropped, and the add then finishes with status 0 and its
    // login is listed.
    QProcess waiting;
    start(waiting, QStringList{QStringLiteral("--vault"), vault} + withFile(adding));
    waiting.write("Pw-4-the-forum!\n");
    waiting.closeWriteChannel();
    EXPECT_FALSE(waiting.waitForFinished(3'000)); // still waiting for the lock
    // std::exchange sets held to -1 as the descriptor is closed.
    ASSERT_EQ(::close(std::exchange(held, -1)), 0);
    ASSERT_TRUE(waiting.waitForFinished(120'000));
    EXPECT_EQ(waiting.exitCode(), 0) << waiting.readAllStandardError().toStdString();
    EXPECT_TRUE(inVault({QStringLiteral("ls")}, correct).out.contains(QStringLiteral("\tForum\t")));
}

// An empty password line makes the login invalid, and the refusal comes before any write, so the
// file's bytes stay unchanged.
TEST_F(CliChanges, AnInvalidLoginIsRefusedAndNothingIsWritten) {
    const QByteArray before = vaultBytes();
    const Finished added = withPassphraseFile(
        {QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("No password")}, "\n");
    EXPECT_EQ(added.status, 1);
    EXPECT_TRUE(added.err.contains(QStringLiteral("Enter a title and password")))
        << added.err.toStdString();
    EXPECT_EQ(vaultBytes(), before);
}

TEST_F(CliChanges, ImportsABrowserExportWithTheWindowsReport) {
    const QString csv = folder->filePath(QStringLiteral("chrome.csv"));
    writeFile(csv, "name,url,username,password,note\n"
                   "Site,https://site.example,sam,Site-pass-1,\n"
                   "Empty,https://empty.example,eve,,\n");
    const Finished imported = inVault({QStringLiteral("import"), csv}, correct);
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.startsWith(
        QStringLiteral("Imported 1 password. 0 exact duplicates skipped.\n1 row of the file was "
                       "skipped:\n  Line 3: ")))
        << imported.out.toStdString();
    // The reminder names the CSV file, which still holds the passwords in plain text.
    EXPECT_TRUE(imported.out.contains(
        QStringLiteral("“chrome.csv” still holds your passwords in plain text")));
    EXPECT_TRUE(
        inVault({QStringLiteral("ls")}, correct).out.contains(QStringLiteral("\tSite\tsam\n")));

    // The same file again: its login is an exact duplicate, skipped.
    const Finished again = inVault({QStringLiteral("import"), csv}, correct);
    EXPECT_TRUE(
        again.out.startsWith(QStringLiteral("Imported 0 passwords. 1 exact duplicate skipped.")))
        << again.out.toStdString();

    const QString unknown = folder->filePath(QStringLiteral("notes.txt"));
    writeFile(unknown, "just some text\n");
    // A file that no import format recognises fails with status 1 and leaves some message on
    // standard error.
    const Finished refused = inVault({QStringLiteral("import"), unknown}, correct);
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.isEmpty());
}

// A header that several apps write is read only as the app --from names.
TEST_F(CliChanges, ImportsAnExportOfUnclearOriginAsTheAppNamed) {
    const QString csv = folder->filePath(QStringLiteral("logins.csv"));
    // The header Title,Username,Password,URL alone does not tell which app wrote the file, so
    // import refuses until --from names one.
    writeFile(csv, "Title,Username,Password,URL\nRouter,admin,Router-pw-3,http://192.168.1.1/\n");
    const Finished unclear = inVault({QStringLiteral("import"), csv}, correct);
    EXPECT_EQ(unclear.status, 1);
    EXPECT_TRUE(unclear.err.contains(
        QStringLiteral("It is not clear which app exported “logins.csv”. Name it with --from:")))
        << unclear.err.toStdString();

    // Once --from names an app, the same file imports its one row.
    const Finished named = inVault(
        {QStringLiteral("import"), csv, QStringLiteral("--from"), QStringLiteral("keepassxc")},
        correct);
    ASSERT_EQ(named.status, 0) << named.err.toStdString();
    EXPECT_TRUE(
        named.out.startsWith(QStringLiteral("Imported 1 password. 0 exact duplicates skipped.\n")))
        << named.out.toStdString();
    EXPECT_TRUE(
        inVault({QStringLiteral("ls")}, correct).out.contains(QStringLiteral("\tRouter\tadmin\n")));
}

// The vault's limit refuses the whole import and leaves the file as it was.
TEST_F(CliChanges, AnImportPastTheVaultsLimitIsRefusedWhole) {
    QByteArray rows = "name,url,username,password,note\n";
    // number runs from 0 to 5000 inclusive: 5,001 rows, one more than a vault may hold, so the
    // whole import is refused rather than cut short.
    for (int number = 0; number <= 5000; ++number) {
        rows += "Site " + QByteArray::number(number) + ",https://site.example,user,pw,\n";
    }
    const QString csv = folder->filePath(QStringLiteral("many.csv"));
    writeFile(csv, rows);
    const QByteArray before = vaultBytes();
    const Finished refused = inVault({QStringLiteral("import"), csv}, correct);
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("A vault supports at most 5,000 passwords.")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString();
    EXPECT_EQ(vaultBytes(), before);
}

// Builds an encrypted backup in-process on an in-memory platform, then imports it through the
// program. The vault's passphrase comes from the file, so standard input carries the backup's own
// passphrase: the wrong one fails with status 1, and the right one imports the single login.
TEST_F(CliChanges, ImportsAnEncryptedBackupWithItsOwnPassphrase) {
    // A backup made by a store, as the window exports one.
    pellmora::testing::MemoryPlatform platform;
    VaultStore store(platform.storePlatform());
    QCoro::waitFor(store.unlock(pellmora::testing::passphrase, true));
    ASSERT_TRUE(store.unlocked());
    PasswordEntry login;
    login.title = "From the backup";
    login.password = "Backup-pass-7";
    pellmora::testing::waitOrThrow(store.save(login));
    // An empty result fails the test and shows the store's message.
    const std::optional<Bytes> backup = pellmora::testing::waitOrThrow(
        store.exportBackup(QStringLiteral("the backup's own words")));
    ASSERT_TRUE(backup.has_value()) << store.message().toStdString();
    const QString file = folder->filePath(QStringLiteral("Backup.pellmoravault"));
    // The backup's bytes are written as they are, in mode 0600.
    writeFile(file, QByteArray(reinterpret_cast<const char*>(backup->data()),
                               static_cast<qsizetype>(backup->size())));

    const Finished wrong = withPassphraseFile({QStringLiteral("import"), file}, "not the words\n");
    EXPECT_EQ(wrong.status, 1);
    const Finished imported =
        withPassphraseFile({QStringLiteral("import"), file}, "the backup's own words\n");
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("Imported 1 password. 0 exact duplicates skipped.\n"));
    EXPECT_TRUE(inVault({QStringLiteral("ls")}, correct)
                    .out.contains(QStringLiteral("\tFrom the backup\t")));
}

// Every format leaves the vault as a file only its owner can read, which another vault
// imports back field for field.
TEST_F(CliChanges, ExportsEveryFormatThatAnotherVaultImportsBack) {
    // A title and password with commas and quotes, and notes with a newline, a line starting with
    // = and a one-time code key, so each export format has to quote, escape and keep every field.
    const Finished added = withPassphraseFile(
        {QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("Forum, \"quoted\""),
         QStringLiteral("--username"), QStringLiteral("ann"), QStringLiteral("--url"),
         QStringLiteral("https://forum.example"), QStringLiteral("--category"),
         QStringLiteral("Social"), QStringLiteral("--notes"),
         QStringLiteral("line one\n=SUM(A1)\notpauth://totp/Forum:ann?secret=JBFHX9CSUMMI2IFV")},
        "Pw,with \"quotes\"\n");
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString original = vault;
    const QString shownBefore =
        inVault({QStringLiteral("show"), QStringLiteral("Forum, \"quoted\""),
                 QStringLiteral("--reveal")},
                correct)
            .out;
    // In the vault itself, the notes line starting with = is kept as typed, before any export.
    ASSERT_TRUE(shownBefore.contains(QStringLiteral("=SUM(A1)"))) << shownBefore.toStdString();
    for (const char* format : {"browser-csv", "bitwarden-csv", "bitwarden-json"}) {
        SCOPED_TRACE(format);
        // Each format exports from the original vault, because the previous iteration pointed
        // vault at its own new one.
        vault = original;
        const QString out = folder->filePath(QString::fromLatin1(format) + QStringLiteral(".out"));
        const Finished exported =
            inVault({QStringLiteral("export"), QStringLiteral("--format"),
                     QString::fromLatin1(format), QStringLiteral("--out"), out},
                    correct);
        ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &status), 0);
        // Whatever the umask, the exported file is readable and writable by its owner only.
        EXPECT_EQ(status.st_mode & 0777, 0600u);

        // A new vault for each format receives the import, then shows the login by the same title.
        vault = folder->filePath(QString::fromLatin1(format) + QStringLiteral("-vault.json"));
        ASSERT_EQ(inVault({QStringLiteral("create")}, correct).status, 0);
        const Finished imported = inVault({QStringLiteral("import"), out}, correct);
        ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
        const Finished shown = inVault({QStringLiteral("show"), QStringLiteral("Forum, \"quoted\""),
                                        QStringLiteral("--reveal")},
                                       correct);
        ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
        // The id differs; every field matches (the browsers' layout has no category).
        const auto fields = [&](QString text) {
            // MultilineOption lets ^ match at the start of every line, so only the Id line is
            // removed.
            text.remove(QRegularExpression(QStringLiteral("^Id: .*\n"),
                                           QRegularExpression::MultilineOption));
            if (QString::fromLatin1(format) == QStringLiteral("browser-csv")) {
                text.remove(QRegularExpression(QStringLiteral("^Category: .*\n"),
                                               QRegularExpression::MultilineOption));
            }
            return text;
        };
        EXPECT_EQ(fields(shown.out), fields(shownBefore));
    }
}

// copy runs on the offscreen platform plugin so that a clipboard exists without a display. The
// program reports the copy and keeps running; SIGTERM then makes it exit normally with 128 +
// SIGTERM, e.g. 143 where SIGTERM is 15.
TEST_F(CliChanges, CopyStaysUntilClearedAndClearsWhenInterrupted) {
    ASSERT_EQ(withPassphraseFile(
                  {QStringLiteral("add"), QStringLiteral("--title"), QStringLiteral("Copied")},
                  "Copy-me-1\n")
                  .status,
              0);
    QProcess process;
    QProcessEnvironment offscreen = environment();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    start(process,
          {QStringLiteral("--vault"), vault, QStringLiteral("--passphrase-file"), passphraseFile,
           QStringLiteral("copy"), QStringLiteral("Copied")},
          offscreen);
    process.closeWriteChannel();
    // waitForReadyRead returns once the first output arrives: the message printed right after
    // copying.
    ASSERT_TRUE(process.waitForReadyRead(60'000)) << process.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("Copied. The clipboard is cleared in 30 seconds.\n"));
    EXPECT_FALSE(process.waitForFinished(1'000)); // it keeps the clipboard alive
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10'000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // A normal exit with this code shows that the program handled the signal and ended through its
    // own exit rather than being killed.
    EXPECT_EQ(process.exitCode(), 128 + SIGTERM);
}

} // namespace
