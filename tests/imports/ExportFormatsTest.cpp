// Each export format from small fixtures written after the columns each app documents:
// the logins it gives, the rows it skips with their line (or item) and reason, the errors
// of a file that cannot be read at all, and format detection.
#include "ImportFixtures.h"
#include "imports/ExportReader.h"
#include "records/Json.h"
#include "support/Failures.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>

using namespace pellmora;
using namespace pellmora::imports;
using pellmora::testing::failureOf;
using pellmora::testing::item;
using pellmora::testing::line;
using pellmora::testing::Login;
using pellmora::testing::textsOf;

namespace {

// A random (version 4) UUID in upper-case hex: H is any hex digit, V one of 8, 9, A, B.
bool isRandomUuid(const std::string& text) {
    // Template of the expected id: H and V name character classes checked by fits, and every other
    // character must match itself.
    constexpr std::string_view shape = "HHHHHHHH-HHHH-4HHH-VHHH-HHHHHHHHHHHH";
    // Only digits and A to F count as hex, so a lower-case id fails the check.
    const auto fits = [](char wanted, char c) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        switch (wanted) {
        case 'H':
            return hex;
        case 'V':
            // The variant digit of an RFC 4122 UUID has its top two bits set to 10, which leaves
            // only 8, 9, A and B.
            return c == '8' || c == '9' || c == 'A' || c == 'B';
        default:
            return c == wanted;
        }
    };
    // The size check comes first because this form of std::equal reads as many characters of text
    // as shape holds.
    return text.size() == shape.size() &&
           std::equal(shape.begin(), shape.end(), text.begin(), fits);
}

// Expected skip reasons, matched exactly against the reasons the reader gives.
const std::string noPassword = "It has no password, and every login in the vault needs one.";
const std::string nothingToLogIn = "It has neither a user name nor a password.";
const std::string noName = "It has no name and no website to name it by.";
// Cards, identities and secure notes each get their own reason, so the user sees why a non-login
// item stayed behind.
const std::string aNote = "It is a secure note, not a login, so it stays only in the export.";
const std::string aCard = "It is a card, not a login, so it stays only in the export.";
const std::string anIdentity = "It is an identity, not a login, so it stays only in the export.";

// Header lines as each app writes them; the detection test also feeds them alone, with no rows
// after them.
const std::string chromeHeader = "name,url,username,password,note\n";
// Firefox quotes every header field, and each data row in its case is quoted too, empty fields
// included.
const std::string firefoxHeader =
    "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
    "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n";
// KeePassXC's quoted header names are detected as known all the same.
const std::string keepassHeader = "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\","
                                  "\"TOTP\",\"Icon\",\"Last Modified\",\"Created\"\n";
// The error case that reads a JSON file as Bitwarden CSV names login_password as the column it
// lacks.
const std::string bitwardenHeader = "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
                                    "login_username,login_password,login_totp\n";

// Concatenates count copies of piece; a count of zero gives an empty string.
std::string repeated(std::string_view piece, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// Bitwarden CSV splits login_uri at commas, taking the first as website and putting the rest in
// the notes as numbered Address lines, and keeps a folder path whole. Bitwarden JSON turns
// folderId into the folder's name; an id with no matching folder gives none, and its addresses
// after the first follow the notes after a blank line.
struct FormatCase {
    // Field counts in the Chrome case: the header names 5. D's single empty sixth field is
    // tolerated. A's non-empty sixth field, B's missing fifth and E's two extra empty fields each
    // skip the row rather than shift its columns.
    const char* name;
    // KeePassXC rows take the last part of the group path as folder, so Root alone gives none.
    // They append the TOTP to the notes after a blank line and fall back to the website's host
    // when the title is empty. Firefox titles come from the host, brackets kept for an IPv6
    // address, and a non-empty httpRealm is added to the notes.
    std::string text;
    std::optional<ExportFormat> chosen; // read as detected when absent
    // The format the result must report, whether it was detected or chosen.
    ExportFormat format;
    // Logins as the textsOf helper lays them out: title, user name, password, website, notes and
    // folder, going by how the cases fill them.
    std::vector<Login> logins;
    // Rows left out, in file order: CSV rows by the physical line they start on, and JSON items by
    // their 1-based place in the items list.
    std::vector<SkippedRow> skipped;
};

std::vector<FormatCase> formatCases() {
    // The title limit traced: a host of 130 h's plus .example is cut to 119 h's plus the ellipsis,
    // 120 in all. The field limits are notes 5,000, name 120, website 500 (the long website is 18
    // characters plus 490), user name 256 and password 2,048, which is accepted exactly.
    return {
        {"chrome: quoting, a comma and quotes in a password, line breaks in notes",
         chromeHeader +
             "example.com,https://example.com/login,alice,s3cret,\n"
             "\"Bank, personal\",https://bank.example/,bob,\"pa\"\"ss,word\",\"line one\n"
             "line two\"\n"
             ",https://carol@mail.example.org:8443/inbox,carol,pw3,\n"
             "Only user,https://u.example/,dave,,\n"
             "Nothing,https://n.example/,,,\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"example.com", "alice", "s3cret", "https://example.com/login", "", ""},
          {"Bank, personal", "bob", "pa\"ss,word", "https://bank.example/", "line one\nline two",
           ""},
          {"mail.example.org", "carol", "pw3", "https://carol@mail.example.org:8443/inbox", "",
           ""}},
         {line(6, noPassword), line(7, nothingToLogIn)}},
        {"chrome: a byte-order mark and CRLF, a CRLF kept inside notes",
         "\xEF\xBB\xBF"
         "name,url,username,password,note\r\n"
         "Site,https://s.example/,u,p,\"a\r\nb\"\r\n"
         "Blank,https://x.example/,,,\r\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"Site", "u", "p", "https://s.example/", "a\r\nb", ""}},
         {line(4, nothingToLogIn)}},
        {"chrome: an older export without the note column",
         "name,url,username,password\nSite,https://s.example,u,p\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"Site", "u", "p", "https://s.example", "", ""}},
         {}},
        {"chrome: another order is read by name, a column of no layout is kept in the notes",
         "url,name,passkey,username,password,note\nhttps://s.example,Site,kept,u,p,n\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"Site", "u", "p", "https://s.example", "n\n\nField \"passkey\": kept", ""}},
         {}},
        {"chrome: rows with a field too many or too few are skipped, never shifted; one empty "
         "field after the last is a comma too many",
         chromeHeader + "A,https://a.example,u,p,n,surplus\nB,https://b.example,u,p\n"
                        "C,https://c.example,u,p,n\nD,https://d.example,u,p,n,\n"
                        "E,https://e.example,u,p,n,,\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"C", "u", "p", "https://c.example", "n", ""},
          {"D", "u", "p", "https://d.example", "n", ""}},
         {line(2, "It has 6 fields, but the first line names 5."),
          line(3, "It has 4 fields, but the first line names 5."),
          line(6, "It has 7 fields, but the first line names 5.")}},
        {"chrome: CR-only line endings, a CR kept inside quoted notes",
         "name,url,username,password,note\rA,https://a.example,u,p,\"one\rtwo\"\r"
         "B,https://b.example,,,\r",
         std::nullopt,
         ExportFormat::chromium,
         {{"A", "u", "p", "https://a.example", "one\rtwo", ""}},
         {line(4, nothingToLogIn)}},
        {"chrome: a name taken from a host past the title's limit is shortened, never refused",
         chromeHeader + ",https://" + std::string(130, 'h') + ".example/login,u,p,\n" +
             ",https://" + repeated("\xF0\x9F\x94\x91", 70) + "/,u,p,\n",
         std::nullopt,
         ExportFormat::chromium,
         {{std::string(119, 'h') + "\u2026", "u", "p",
           "https://" + std::string(130, 'h') + ".example/login", "", ""},
          // 59 keys of two UTF-16 units each: a 60th would pass the limit with the "…".
          {repeated("\xF0\x9F\x94\x91", 59) + "\u2026", "u", "p",
           "https://" + repeated("\xF0\x9F\x94\x91", 70) + "/", "", ""}},
         {}},
        {"chrome: fields over their limits, and a password exactly at its limit",
         chromeHeader + "Long notes,https://a.example,u,p," + std::string(5001, 'n') + "\n" +
             std::string(121, 't') + ",https://b.example,u,p,\n" +
             "Long website,https://c.example/" + std::string(490, 'w') + ",u,p,\n" +
             "Long user,https://d.example," + std::string(257, 'u') + ",p,\n" +
             "Long password,https://e.example,u," + std::string(2049, 'p') + ",\n" +
             "Longest password,https://f.example,u," + std::string(2048, 'p') + ",\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"Longest password", "u", std::string(2048, 'p'), "https://f.example", "", ""}},
         {line(2, "Its notes are longer than 5,000 characters."),
          line(3, "Its name is longer than 120 characters."),
          line(4, "Its website is longer than 500 characters."),
          line(5, "Its user name is longer than 256 characters."),
          line(6, "Its password is longer than 2,048 characters.")}},
        {"chrome: a quote never closed ends the readable rows",
         chromeHeader + "A,https://a.example,u,p,ok\nB,https://b.example,u,p,\"never closed\n"
                        "C,https://c.example,u,p,\n",
         std::nullopt,
         ExportFormat::chromium,
         {{"A", "u", "p", "https://a.example", "ok", ""}},
         {line(3, "A quoted field is never closed, so the rest of the file could not be read.")}},
        {"chrome: text after a closing quote is not trusted",
         chromeHeader + "A,https://a.example,u,\"p\"x,\n",
         std::nullopt,
         ExportFormat::chromium,
         {},
         {line(2, "A field has text after its closing quote.")}},
        {"firefox: every field quoted, the title is the address's host",
         firefoxHeader +
             "\"https://accounts.example.com\",\"erin\",\"fire\"\"fox\",\"\","
             "\"https://accounts.example.com\",\"{1b2c}\",\"1700000000000\",\"1700000000000\","
             "\"1700000000000\"\n"
             "\"https://user@old.example.net:8080/login\",\"frank\",\"pw\",\"\",\"\",\"{3d4e}\","
             "\"1\",\"1\",\"1\"\n"
             "\"https://[2001:db8::1]:8443\",\"\",\"pin\",\"Router\",\"\",\"{5f6a}\",\"1\",\"1\","
             "\"1\"\n"
             "\"\",\"gina\",\"pw\",\"\",\"\",\"{7b8c}\",\"1\",\"1\",\"1\"\n",
         std::nullopt,
         ExportFormat::firefox,
         {{"accounts.example.com", "erin", "fire\"fox", "https://accounts.example.com", "", ""},
          {"old.example.net", "frank", "pw", "https://user@old.example.net:8080/login", "", ""},
          {"[2001:db8::1]", "", "pin", "https://[2001:db8::1]:8443", "Field \"httpRealm\": Router",
           ""}},
         {line(5, noName)}},
        {"keepassxc: the last element of the group path, notes over lines, only a user name",
         keepassHeader +
             "\"Root/Work/Mail\",\"Work mail\",\"hank\",\"k33p\",\"https://mail.work.example\","
             "\"Recovery codes:\n1234\n5678\",\"otpauth://totp/x?secret=ABC\",\"0\","
             "\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n"
             "\"Root\",\"Top\",\"ivan\",\"pw\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
             "\"Root/Banking\",\"\",\"judy\",\"pw\",\"https://bank.example.com/\",\"\",\"\",\"0\","
             "\"\",\"\"\n"
             "\"Root/Notes\",\"Only user\",\"ken\",\"\",\"\",\"\",\"\",\"0\",\"\",\"\"\n"
             "\"Root/Tab\tGroup\",\"Tabbed\",\"lea\",\"pw\",\"\",\"\",\"\",\"0\",\"\",\"\"\n",
         std::nullopt,
         ExportFormat::keepassxc,
         {{"Work mail", "hank", "k33p", "https://mail.work.example",
           "Recovery codes:\n1234\n5678\n\notpauth://totp/x?secret=ABC", "Mail"},
          {"Top", "ivan", "pw", "", "", ""},
          {"bank.example.com", "judy", "pw", "https://bank.example.com/", "", "Banking"}},
         {line(7, noPassword),
          line(8, "Its folder or group name holds a tab, a line break or another control "
                  "character.")}},
        {"bitwarden csv: folders, several addresses, items that are not logins",
         bitwardenHeader +
             "Social,1,login,Forum,,,0,\"https://forum.example/,https://m.forum.example/\","
             "leo,bw1,\n"
             ",,note,Secret note,text,,0,,,,\n"
             ",,card,Visa,,,0,,,,\n"
             ",,identity,Me,,,0,,,,\n"
             "Work/Nested,,login,VPN,\"multi\nline\",,0,vpn.example:443,mia,bw2,\n",
         std::nullopt,
         ExportFormat::bitwardenCsv,
         {{"Forum", "leo", "bw1", "https://forum.example/", "Address 2: https://m.forum.example/",
           "Social"},
          {"VPN", "mia", "bw2", "vpn.example:443", "multi\nline", "Work/Nested"}},
         {line(3, aNote), line(4, aCard), line(5, anIdentity)}},
        {"bitwarden json: folders by id, the first address, items of other kinds",
         R"({"encrypted":false,"folders":[{"id":"f1","name":"Email"}],"items":[
           {"id":"i1","folderId":"f1","type":1,"name":"Mailbox","notes":"n\nm","favorite":false,
            "login":{"uris":[{"match":null,"uri":"https://mail.example/"},
                             {"uri":"https://other.example/"}],
                     "username":"nora","password":"js\"0n","totp":null}},
           {"id":"i2","folderId":null,"type":2,"name":"Note","notes":"x","secureNote":{"type":0}},
           {"id":"i3","folderId":"gone","type":1,"name":"","notes":null,
            "login":{"uris":[{"uri":"https://shop.example:8443/cart"}],"username":"oscar",
                     "password":"pw"}},
           {"id":"i4","type":1,"name":"Only user","login":{"username":"pat","password":null}},
           {"id":"i5","type":"1","name":"Odd"},
           {"id":"i6","type":3,"name":"Card","card":{}},
           {"id":"i7","type":1,"name":"No login part"}
         ]})",
         std::nullopt,
         ExportFormat::bitwardenJson,
         {{"Mailbox", "nora", "js\"0n", "https://mail.example/",
           "n\nm\n\nAddress 2: https://other.example/", "Email"},
          {"shop.example", "oscar", "pw", "https://shop.example:8443/cart", "", ""}},
         {item(2, aNote), item(4, noPassword),
          item(5, "The data couldn't be read because the \"type\" member of the item is a "
                  "string, not a number."),
          item(6, aCard), item(7, nothingToLogIn)}},
        {"a header that fits more than one app, read as the app the user chose",
         "Title,Username,Password,URL\nRouter,admin,pw,http://192.168.1.1/\n",
         ExportFormat::keepassxc,
         ExportFormat::keepassxc,
         {{"Router", "admin", "pw", "http://192.168.1.1/", "", ""}},
         {}},
    };
}

// Each case is read with the format it chose, or through detection when it chose none.
TEST(ExportFormats, ReadLoginsAndListTheRowsLeftOut) {
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const ImportedLogins read = c.chosen ? readExport(c.text, *c.chosen) : readExport(c.text);
        // The format comes from the result, so a chosen format must be carried through unchanged.
        EXPECT_EQ(read.format, c.format);
        EXPECT_EQ(textsOf(read.logins), c.logins);
        // Skipped rows must match in order, line numbers and reasons.
        EXPECT_EQ(read.skipped, c.skipped);
    }
}

// Both reads get the same 50 rows, so 100 distinct ids shows the ids come from neither the row
// text nor its position.
TEST(ExportFormats, EveryLoginIsNewWithAFreshUpperCaseId) {
    const ImportedLogins first = readExport(pellmora::testing::chromeRows(50));
    const ImportedLogins second = readExport(pellmora::testing::chromeRows(50));
    std::set<std::string> ids;
    for (const auto* read : {&first, &second}) {
        for (const PasswordEntry& login : read->logins) {
            EXPECT_TRUE(isRandomUuid(login.id)) << login.id;
            ids.insert(login.id);
        }
    }
    // Any repeat within or across the two reads would leave the set below 100.
    EXPECT_EQ(ids.size(), 100u);
}

// A file that cannot be read at all, with the start of the sentence its failure gives.
struct ErrorCase {
    const char* name;
    std::string text;
    std::optional<ExportFormat> chosen;
    std::string failure; // a prefix of the sentence shown
};

// The empty-file message also covers a file of only a byte-order mark and line breaks, and an
// empty file read as a chosen app. The UTF-16 text is built with an explicit length of 10 because
// it holds NUL bytes. A chosen format whose key column is missing is named in the sentence, even
// when the text is another app's export.
std::vector<ErrorCase> errorCases() {
    return {
        {"an empty file", "", std::nullopt, emptyExportMessage},
        {"only a byte-order mark and line breaks", "\xEF\xBB\xBF\r\n\n", std::nullopt,
         emptyExportMessage},
        {"an empty file read as a chosen app", "", ExportFormat::firefox, emptyExportMessage},
        {"Latin-1 text", chromeHeader + "Caf\xE9,https://c.example,u,p,\n", std::nullopt,
         notUtf8Message},
        {"UTF-16 with its byte-order mark", std::string("\xFF\xFEn\0a\0m\0e\0", 10), std::nullopt,
         notUtf8Message},
        {"an overlong form", chromeHeader + "A,https://a.example,u,\xC0\xAF,\n", std::nullopt,
         notUtf8Message},
        {"a surrogate", chromeHeader + "A,https://a.example,u,\xED\xA0\x80,\n",
         ExportFormat::chromium, notUtf8Message},
        {"a cut sequence at the end", chromeHeader + "A,https://a.example,u,p,\xE2\x82",
         std::nullopt, notUtf8Message},
        {"columns of no known export", "when,what\n2024,lunch\n", std::nullopt,
         unknownExportMessage},
        {"JSON of another shape", R"({"logins":[]})", std::nullopt, unknownExportMessage},
        {"a JSON list", R"([{"password":"p"}])", std::nullopt, unknownExportMessage},
        {"JSON of another shape read as Bitwarden's", R"({"logins":[]})",
         ExportFormat::bitwardenJson, unknownExportMessage},
        {"a header that fits several apps", "title,username,password,url\nA,u,p,\n", std::nullopt,
         unsureExportMessage},
        {"a chosen app whose password column is missing", "name,url\nA,https://a.example\n",
         ExportFormat::chromium,
         "The first line of the file names no \u201Cpassword\u201D column, so it is not an export "
         "of Chrome, Chromium, Edge or Brave (CSV)."},
        {"Bitwarden CSV chosen for a Bitwarden JSON export", R"({"items":[]})",
         ExportFormat::bitwardenCsv,
         "The first line of the file names no \u201Clogin_password\u201D"},
        {"an encrypted Bitwarden export",
         R"({"encrypted":true,"passwordProtected":true,"salt":"c2FsdA==","data":"2.xyz"})",
         std::nullopt, "This Bitwarden export is encrypted. Export it again as unencrypted JSON."},
        {"malformed JSON", R"({"items":[{"type":1,)", std::nullopt,
         "The data couldn't be read because it isn't valid JSON"},
        {"items that are not a list", R"({"items":{"type":1}})", std::nullopt,
         "The data couldn't be read because the \"items\" member"},
    };
}

// Only a prefix is compared, so any detail the reader adds after that start is left free.
TEST(ExportFormats, RefuseFilesThatCannotBeReadWithASentence) {
    for (const ErrorCase& c : errorCases()) {
        SCOPED_TRACE(c.name);
        const std::string failure =
            failureOf([&] { c.chosen ? readExport(c.text, *c.chosen) : readExport(c.text); });
        // The full sentence is printed on a mismatch.
        EXPECT_TRUE(failure.starts_with(c.failure)) << failure;
    }
}

// Reading by the detection made already gives what reading with detection gives: the same
// logins and rows left out for a file of one app, the same sentence for a file that cannot
// be read; and nothing to read while several apps fit.
TEST(ExportFormats, ReadByTheDetectionMadeAlready) {
    // Every readable case goes through detectFormat and then readDetected, and must match what
    // readExport gave it directly.
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        const Detection detection = detectFormat(c.text);
        // readDetected takes the Detection already made rather than detecting again.
        const std::optional<ImportedLogins> read = readDetected(c.text, detection);
        // While several apps fit, readDetected gives no result rather than a guess or a failure.
        if (detection.certainty == Detection::Certainty::unsure) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        if (c.chosen) {
            continue; // what it gives is that of the app chosen
        }
        // ASSERT ends the test before an empty optional is dereferenced.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->format, c.format);
        EXPECT_EQ(textsOf(read->logins), c.logins);
        EXPECT_EQ(read->skipped, c.skipped);
    }
    // Error cases with a chosen format are left out, since a Detection carries no choice of app.
    for (const ErrorCase& c : errorCases()) {
        if (c.chosen) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const Detection detection = detectFormat(c.text);
        // The file that fits several apps lands here: readDetected gives nothing instead of the
        // unsure sentence that readExport fails with.
        if (detection.certainty == Detection::Certainty::unsure) {
            EXPECT_FALSE(readDetected(c.text, detection).has_value());
            continue;
        }
        // Every other case must fail with the same sentence that readExport gives.
        const std::string failure = failureOf([&] { readDetected(c.text, detection); });
        EXPECT_TRUE(failure.starts_with(c.failure)) << failure;
    }
}

// Expected detection: a format only when known, and candidates only when unsure.
struct DetectionCase {
    const char* name;
    std::string text;
    Detection::Certainty certainty;
    std::optional<ExportFormat> format;
    // Candidates in the fixed order chromium, firefox, keepassxc, bitwardenCsv, as the cases list
    // them.
    std::vector<ExportFormat> candidates;
};

// Header matching ignores letter case, spaces around names and a byte-order mark, and JSON may
// start with white space. A single match can still be unsure: Bitwarden's two login columns give
// one candidate but not a known format. A header with text after a closing quote is unknown, not
// unsure.
TEST(ExportFormats, DetectTheFormatOrSayTheyAreUnsure) {
    using C = Detection::Certainty;
    const DetectionCase cases[] = {
        {"chrome", chromeHeader, C::known, ExportFormat::chromium, {}},
        {"chrome in capitals with a byte-order mark",
         "\xEF\xBB\xBFNAME, URL ,Username,Password\n",
         C::known,
         ExportFormat::chromium,
         {}},
        {"firefox", firefoxHeader, C::known, ExportFormat::firefox, {}},
        {"keepassxc", keepassHeader, C::known, ExportFormat::keepassxc, {}},
        {"bitwarden csv", bitwardenHeader, C::known, ExportFormat::bitwardenCsv, {}},
        {"bitwarden csv of an organisation (collections, no folder)",
         "collections,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
         "login_totp\n",
         C::known,
         ExportFormat::bitwardenCsv,
         {}},
        {"bitwarden json",
         R"( {"encrypted":false,"folders":[],"items":[]})",
         C::known,
         ExportFormat::bitwardenJson,
         {}},
        {"columns of both Chrome and Firefox",
         "name,url,username,password,httpRealm,formActionOrigin\n",
         C::unsure,
         std::nullopt,
         {ExportFormat::chromium, ExportFormat::firefox}},
        {"a plain list of logins",
         "title,username,password,url\n",
         C::unsure,
         std::nullopt,
         {ExportFormat::chromium, ExportFormat::firefox, ExportFormat::keepassxc}},
        {"only Bitwarden's password column",
         "login_password,login_username\n",
         C::unsure,
         std::nullopt,
         {ExportFormat::bitwardenCsv}},
        {"columns of no export", "when,what\n", C::unknown, std::nullopt, {}},
        {"a header that is not well-formed",
         "name,url,username,\"password\"x\n",
         C::unknown,
         std::nullopt,
         {}},
        {"JSON without items", R"({"logins":[]})", C::unknown, std::nullopt, {}},
        {"malformed JSON", R"({"items":[)", C::unknown, std::nullopt, {}},
        {"a JSON list", R"([{"password":"p"}])", C::unknown, std::nullopt, {}},
        {"nothing", "", C::unknown, std::nullopt, {}},
    };
    for (const DetectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Detection detection = detectFormat(c.text);
        EXPECT_EQ(detection.certainty, c.certainty);
        // The format compares as an optional, so an unknown or unsure result must leave it empty.
        EXPECT_EQ(detection.format, c.format);
        EXPECT_EQ(detection.candidates, c.candidates);
    }
}

// A set of names smaller than allFormats would mean two formats share a name, and the empty string
// must not be among them.
TEST(ExportFormats, EveryFormatHasAName) {
    std::set<std::string_view> names;
    for (const ExportFormat format : allFormats) {
        names.insert(formatName(format));
    }
    EXPECT_EQ(names.size(), allFormats.size());
    EXPECT_FALSE(names.contains(""));
}

} // namespace
