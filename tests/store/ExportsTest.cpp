// Other apps' exports through the store: importing one says what it added, what it kept in
// notes and how many rows are still only in the file; the plain-text export is written
// only after the vault passphrase is checked again, 0600, through the atomic writer, and
// imports into an empty vault field for field.
#include "imports/ExportReader.h"
#include "store/StoreFixture.h"
#include "support/DiskFull.h"

#include <QDir>
#include <algorithm>
#include <sys/stat.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Login fields without the id, compared with ==, so entries from two vaults can match even though
// their ids differ.
struct Fields {
    std::string title, username, password, url, notes, category;
    bool operator==(const Fields&) const = default;
};

// Gives gtest readable output when two Fields lists differ.
void PrintTo(const Fields& f, std::ostream* out) {
    *out << "{" << f.title << " | " << f.username << " | " << f.password << " | " << f.url << " | "
         << f.notes << " | " << f.category << "}";
}

std::vector<Fields> fieldsOf(const std::vector<PasswordEntry>& logins) {
    std::vector<Fields> fields;
    for (const PasswordEntry& l : logins) {
        fields.push_back({l.title, l.username, l.password, l.url, l.notes, l.category});
    }
    // Sorting by title lines up entries whatever their order; the sample titles are distinct, so
    // ties do not arise.
    std::sort(fields.begin(), fields.end(),
              [](const Fields& a, const Fields& b) { return a.title < b.title; });
    return fields;
}

// A new login (with a fresh id) of the given fields.
PasswordEntry newLogin(const Fields& f) {
    PasswordEntry login;
    login.title = f.title;
    login.username = f.username;
    login.password = f.password;
    login.url = f.url;
    login.notes = f.notes;
    login.category = f.category;
    return login;
}

std::vector<PasswordEntry> sampleLogins() {
    // The samples hold text that is hard to carry through a plain-text format. There are quotes,
    // commas and CRLF inside fields, values starting with =, @ and -, and a nested category. One
    // note also holds an otpauth line, a second address and a custom field as text.
    return {newLogin({"Mail, personal", "me@example.org", "pa\"ss,word", "https://mail.example/",
                      "two\r\nlines", "Email"}),
            newLogin({"=cmd", "@me", "-1+1", "", "", "Work/Nested"}),
            newLogin({"Forum", "leo", "bw1", "https://forum.example/",
                      "Mine\n\notpauth://totp/Forum:leo?secret=JBFHX9CSUMMI2IFV&issuer=Forum\n"
                      "Address 2: https://m.forum.example/\nField \"PIN\": 1234",
                      ""})};
}

// The permission bits of the file at `path`.
mode_t modeOf(const QString& path) {
    struct stat status {};
    // The 07777 mask keeps the permission and special bits and drops the file type. A failed stat
    // gives 0, so a missing file fails any 0600 check.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Four items: two logins of type 1, one of them with extra addresses, a custom field, a password
// history and a one-time code, followed by a note of type 2 and a card of type 3.
const char* bitwardenExport = R"({"encrypted":false,"folders":[],"items":[
  {"type":1,"name":"Mailbox","notes":null,
   "fields":[{"name":"PIN","value":"1234","type":0}],
   "passwordHistory":[{"lastUsedDate":"2024-03-01T00:00:00.000Z","password":"old"}],
   "login":{"uris":[{"uri":"https://mail.example/"},{"uri":"https://webmail.example/"}],
            "username":"nora","password":"now","totp":"JBFHX9CSUMMI2IFV"}},
  {"type":1,"name":"Plain","login":{"username":"u","password":"p"}},
  {"type":2,"name":"Note","notes":"x"},
  {"type":3,"name":"Card","card":{}}]})";

// importExport takes the parsed export as a shared pointer to const, so the text is parsed once
// and wrapped.
std::shared_ptr<const imports::ImportedLogins> read(const std::string& text) {
    return std::make_shared<const imports::ImportedLogins>(imports::readExport(text));
}

TEST_F(StoreTest, AnImportOfAnExportSaysWhatItAddedKeptAndLeftInTheFile) {
    auto store = createdStore();
    const auto logins = read(bitwardenExport);
    const imports::ImportSummary first = waitOrThrow(store->importExport(logins));
    EXPECT_EQ(first, (imports::ImportSummary{2, 0, 2, {1, 1, 1, 1}}));
    ASSERT_EQ(store->entries().size(), 2u);
    for (const PasswordEntry& entry : store->entries()) {
        // Imported logins get new ids, unlike the ids in the parsed export.
        EXPECT_NE(entry.id, logins->logins[0].id); // fresh ids, as for a backup
        EXPECT_NE(entry.id, logins->logins[1].id);
    }
    EXPECT_EQ(store->history()->entries().size(), 2u); // through the normal save

    // The same file again: nothing added, nothing kept anew, the file's rows still left.
    const auto before = store->entries();
    const imports::ImportSummary second = waitOrThrow(store->importExport(read(bitwardenExport)));
    // The same text a second time adds nothing and leaves the entries unchanged, while the third
    // count stays 2.
    EXPECT_EQ(second, (imports::ImportSummary{0, 2, 2, {}}));
    EXPECT_EQ(store->entries(), before);
}

TEST_F(StoreTest, AnImportOverTheLimitAddsNothing) {
    auto store = createdStore();
    std::string text = "name,url,username,password,note\n";
    // A header row and 5001 data rows go one past the limit; the whole import is refused and no
    // row is added.
    for (int number = 1; number <= 5001; ++number) {
        text += "Site " + std::to_string(number) + ",,me,pw,\n";
    }
    EXPECT_EQ(thrownBy([&] { waitOrThrow(store->importExport(read(text))); }),
              "A vault supports at most 5,000 passwords.");
    EXPECT_TRUE(store->entries().empty());
}

struct FormatCase {
    const char* name;
    imports::PlainTextFormat format;
    bool keepsCategory;
};

class PlainTextExport : public StoreTest, public ::testing::WithParamInterface<FormatCase> {};

// Exported from one vault, imported into another, empty one: every login field for field.
TEST_P(PlainTextExport, ImportsIntoAnEmptyVaultFieldForField) {
    auto store = createdStore();
    for (const PasswordEntry& login : sampleLogins()) {
        waitOrThrow(store->save(login));
    }
    const QString path =
        folder.filePath(QString::fromUtf8(imports::suggestedFileName(GetParam().format)));
    // The export is given the vault passphrase again and must succeed; the file must come out with
    // mode 0600.
    ASSERT_TRUE(QCoro::waitFor(store->exportPlainText(GetParam().format, path, passphrase)))
        << messageOf(*store);
    EXPECT_EQ(modeOf(path), 0600u);

    MemoryPlatform elsewhere;
    VaultStore empty(elsewhere.storePlatform());
    QCoro::waitFor(empty.unlock(passphrase, true));
    ASSERT_TRUE(empty.unlocked());
    // The exported file is read back as SecretBytes and parsed through the same import path a
    // user's export would take.
    const crypto::SecretBytes file = imports::readExportFile(QFile::encodeName(path).toStdString());
    const imports::ImportSummary summary =
        waitOrThrow(empty.importExport(read(std::string(asText(file)))));
    EXPECT_EQ(summary, (imports::ImportSummary{3, 0, 0, {}}));
    std::vector<PasswordEntry> expected = store->entries();
    // The browser CSV has no category column, so the expected categories are cleared before
    // comparing.
    if (!GetParam().keepsCategory) {
        for (PasswordEntry& login : expected) {
            login.category.clear(); // the browsers have no folders
        }
    }
    EXPECT_EQ(fieldsOf(empty.entries()), fieldsOf(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Store, PlainTextExport,
    ::testing::Values(FormatCase{"browser_csv", imports::PlainTextFormat::browserCsv, false},
                      FormatCase{"bitwarden_csv", imports::PlainTextFormat::bitwardenCsv, true},
                      FormatCase{"bitwarden_json", imports::PlainTextFormat::bitwardenJson, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreTest, APlainTextExportNeedsTheVaultPassphrase) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const QString path = folder.filePath(QStringLiteral("passwords.csv"));
    const auto exportWith = [&](const QString& words) {
        return QCoro::waitFor(
            store->exportPlainText(imports::PlainTextFormat::browserCsv, path, words));
    };
    // A wrong passphrase and a too-short one each give false, a message of their own and no file;
    // afterwards the store is not left busy.
    EXPECT_FALSE(exportWith(otherPassphrase));
    EXPECT_EQ(messageOf(*store), "The vault passphrase is incorrect.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(exportWith(QStringLiteral("too short")));
    EXPECT_EQ(messageOf(*store), "Use a passphrase of 16–1,024 characters.");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store->busy());

    // An older file there, readable by others, is replaced by one only the user reads.
    QFile older(path);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("old");
    older.close();
    // The older file is made readable by others; the 0600 check after the export shows the new
    // file does not keep those bits.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    EXPECT_TRUE(exportWith(passphrase));
    EXPECT_TRUE(store->message().isNull());
    // The browser CSV has this header, CRLF row ends and empty fields for the missing url,
    // username and note.
    EXPECT_EQ(fileBytes(path), "name,url,username,password,note\r\nMail,,,pw,\r\n");
    EXPECT_EQ(modeOf(path), 0600u);
}

TEST_F(StoreTest, LockingWhileThePassphraseIsCheckedWritesNothing) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const QString path = folder.filePath(QStringLiteral("passwords.csv"));
    QCoro::Task<bool> running =
        store->exportPlainText(imports::PlainTextFormat::browserCsv, path, passphrase);
    // The export starts and the lock comes before it is awaited. The export returns false, writes
    // nothing and sets no message, and a new export on the locked store also returns false.
    store->lock();
    EXPECT_FALSE(QCoro::waitFor(running));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(store->message().isNull());
    EXPECT_FALSE(QCoro::waitFor(
        store->exportPlainText(imports::PlainTextFormat::browserCsv, path, passphrase)));
}

// A full disk while writing: said as the writer's sentence, and an earlier export at the path
// stays as it was.
TEST_F(StoreTest, AFailedPlainTextWriteIsReportedAndKeepsTheEarlierFile) {
    auto store = createdStore();
    waitOrThrow(store->save(login("Mail")));
    const QString path = folder.filePath(QStringLiteral("passwords.csv"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier export");
    earlier.close();
    bool written = true;
    {
        DiskFull full;
        written = QCoro::waitFor(
            store->exportPlainText(imports::PlainTextFormat::browserCsv, path, passphrase));
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(messageOf(*store), "Could not save \u201Cpasswords.csv\u201D: the disk is full.");
    EXPECT_EQ(fileBytes(path), "earlier export");
    // Hidden files are counted too, so the count of one shows that no temporary file from the
    // failed write is left beside the earlier export.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
