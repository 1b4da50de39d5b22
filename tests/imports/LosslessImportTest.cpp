// Nothing a user brings is lost: every value a row or item carries that a login has no
// field for (one-time codes, further addresses, custom fields, old passwords, columns of no
// layout) lands exactly once in a block after the login's notes, a login whose notes would
// then pass their limit is skipped with that reason, and importing the same file again adds
// nothing.
#include "ImportFixtures.h"
#include "imports/ExportReader.h"
#include "imports/ImportLimit.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

using namespace pellmora;
using namespace pellmora::imports;
using pellmora::testing::item;
using pellmora::testing::line;
using pellmora::testing::Login;
using pellmora::testing::textsOf;

namespace pellmora::imports {

// Lets a failing comparison of kept counts show all four numbers.
void PrintTo(const KeptInNotes& kept, std::ostream* out) {
    *out << "{codes " << kept.oneTimeCodes << ", fields " << kept.fields << ", addresses "
         << kept.addresses << ", old passwords " << kept.oldPasswords << "}";
}

} // namespace pellmora::imports

namespace {

// The expected skip reasons are compared as exact text, so any change to the reader's wording must
// be made here too.
const std::string aNote = "It is a secure note, not a login, so it stays only in the export.";
const std::string aCard = "It is a card, not a login, so it stays only in the export.";
const std::string anIdentity = "It is an identity, not a login, so it stays only in the export.";
// The reason given when a login's notes fit on their own but exceed the 5,000-character limit once
// the kept values are added.
const std::string tooLongWithExtras =
    "Its notes would be longer than 5,000 characters with its one-time codes, fields, "
    "addresses and old passwords kept in them, so it stays only in the export.";

// The arguments follow KeptInNotes' member order: codes, fields, addresses, old passwords.
KeptInNotes kept(std::size_t codes, std::size_t fields, std::size_t addresses,
                 std::size_t oldPasswords) {
    return {codes, fields, addresses, oldPasswords};
}

// One parameter per export layout: the input text and everything reading it should give.
struct LosslessCase {
    const char* label; // the test's name
    const char* name;
    std::string text;
    std::vector<Login> logins;
    // One entry per expected login, in the same order as logins.
    std::vector<KeptInNotes> kept; // for each login
    std::vector<SkippedRow> skipped;
    // Values of the file beyond the six texts: each stands in exactly one login's notes,
    // exactly once.
    std::vector<std::string> values;
};

// Printing only the description keeps parameter output short in failure messages.
void PrintTo(const LosslessCase& c, std::ostream* out) {
    *out << c.name;
}

// A bare secret becomes a URI labelled with the login's title and user name.
const std::string hankCode =
    "otpauth://totp/Work%20mail:hank%40example.org?secret=JBFHX9CSUMMI2IFV&issuer=Work%20mail";

// In chrome the extra Comment column becomes a Field line, and with empty notes the block starts
// without a blank line. In firefox the title is taken from the URL's host and only httpRealm is
// kept. In keepassxc the group below Root becomes the category, an otpauth URI is kept unchanged,
// and a code in neither form becomes "One-time code: …".
std::vector<LosslessCase> losslessCases() {
    // In bitwarden csv each fields line splits at its first ": " (a line without one becomes
    // "Field: …") and the empty address is dropped without leaving a gap in the numbering. In json
    // the type-3 linked field is not kept (4 of 5), an old password shows only the date part or no
    // date, and i3's code already in its notes is not added again. In notes_limit the block adds
    // 19 characters: 4,990 + 19 = 5,009 is over and is skipped, while 4,980 + 19 = 4,999 fits.
    return {
        {"chrome",
         "chrome: notes as they are; a column of no layout kept as a field",
         "name,url,username,password,note,Comment\n"
         "Mail,https://mail.example,me,pw,\"own\nnotes\",\n"
         "Bank,https://bank.example,me,pw2,,Call first\n",
         {{"Mail", "me", "pw", "https://mail.example", "own\nnotes", ""},
          {"Bank", "me", "pw2", "https://bank.example", "Field \"Comment\": Call first", ""}},
         {kept(0, 0, 0, 0), kept(0, 1, 0, 0)},
         {},
         {"Call first"}},
        {"firefox",
         "firefox: the HTTP realm kept, the app's ids and times not",
         "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\","
         "\"timeCreated\",\"timeLastUsed\",\"timePasswordChanged\"\n"
         "\"https://router.example\",\"admin\",\"pw\",\"Router login\",\"\",\"{77aa}\","
         "\"1700000000000\",\"1700000000001\",\"1700000000002\"\n",
         {{"router.example", "admin", "pw", "https://router.example",
           "Field \"httpRealm\": Router login", ""}},
         {kept(0, 1, 0, 0)},
         {},
         {"Router login"}},
        {"keepassxc_totp",
         "keepassxc: an otpauth URI as it is, a bare secret made into one",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
         "\"Last Modified\",\"Created\"\n"
         "\"Root/Work\",\"Work mail\",\"hank@example.org\",\"k33p\",\"https://mail.work.example\","
         "\"Desk 4\",\"jbsw y3dp ehpk 3pxp\",\"0\",\"2024-01-01T00:00:00Z\","
         "\"2024-01-01T00:00:00Z\"\n"
         "\"Root\",\"Forge\",\"ivan\",\"pw\",\"https://forge.example\",\"\","
         "\"otpauth://totp/Forge:ivan?secret=GEZDGNBVGY3TQOJQ&issuer=Forge\",\"0\",\"\",\"\"\n"
         "\"Root\",\"Game\",\"lea\",\"pw\",\"\",\"\",\"steam://ABCDE\",\"0\",\"\",\"\"\n",
         {{"Work mail", "hank@example.org", "k33p", "https://mail.work.example",
           "Desk 4\n\n" + hankCode, "Work"},
          {"Forge", "ivan", "pw", "https://forge.example",
           "otpauth://totp/Forge:ivan?secret=GEZDGNBVGY3TQOJQ&issuer=Forge", ""},
          {"Game", "lea", "pw", "", "One-time code: steam://ABCDE", ""}},
         {kept(1, 0, 0, 0), kept(1, 0, 0, 0), kept(1, 0, 0, 0)},
         {},
         {"JBFHX9CSUMMI2IFV", "GEZDGNBVGY3TQOJQ", "steam://ABCDE"}},
        {"bitwarden_csv",
         "bitwarden csv: custom fields, several addresses, a code; other kinds left out",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         "Social,1,login,Forum,Mine,\"PIN: 1234\nRecovery: a: b\nno separator\",0,"
         "\"https://forum.example/,https://m.forum.example/,,https://old.forum.example/\","
         "leo,bw1,JBFHX9CSUMMI2IFV\n"
         ",,note,Secret note,text,,0,,,,\n"
         ",,card,Visa,,,0,,,,\n"
         ",,identity,Me,,,0,,,,\n",
         {{"Forum", "leo", "bw1", "https://forum.example/",
           "Mine\n\n"
           "otpauth://totp/Forum:leo?secret=JBFHX9CSUMMI2IFV&issuer=Forum\n"
           "Address 2: https://m.forum.example/\n"
           "Address 3: https://old.forum.example/\n"
           "Field \"PIN\": 1234\n"
           "Field \"Recovery\": a: b\n"
           "Field: no separator",
           "Social"}},
         {kept(1, 3, 2, 0)},
         {line(5, aNote), line(6, aCard), line(7, anIdentity)},
         {"JBFHX9CSUMMI2IFV", "https://m.forum.example/", "https://old.forum.example/", "1234",
          "a: b", "no separator"}},
        {"bitwarden_json",
         "bitwarden json: fields of each type, addresses, a code, old passwords; other kinds "
         "left out; a code the notes already hold is not repeated",
         R"({"encrypted":false,"folders":[{"id":"f1","name":"Email"}],"items":[
           {"id":"i1","folderId":"f1","type":1,"name":"Mailbox","notes":"Own notes\n",
            "fields":[{"name":"PIN","value":"1234","type":0},
                      {"name":"Answer","value":"blue","type":1},
                      {"name":"Verified","value":"true","type":2},
                      {"name":"Login","value":null,"type":3,"linkedId":100},
                      {"name":"Two\nlines","value":"x\ny","type":0}],
            "passwordHistory":[{"lastUsedDate":"2024-03-01T10:20:30.000Z","password":"old-1"},
                               {"lastUsedDate":null,"password":"old-0"}],
            "login":{"uris":[{"match":null,"uri":"https://mail.example/"},
                             {"match":null,"uri":"https://webmail.example/"}],
                     "username":"nora","password":"now","totp":"JBFHX9CSUMMI2IFV"}},
           {"id":"i2","type":2,"name":"Note","notes":"x","secureNote":{"type":0}},
           {"id":"i3","type":1,"name":"Back","notes":"otpauth://totp/Back?secret=ABC",
            "login":{"username":"","password":"pw","totp":"otpauth://totp/Back?secret=ABC"}},
           {"id":"i4","type":3,"name":"Card","card":{}},
           {"id":"i5","type":4,"name":"Me","identity":{}}
         ]})",
         {{"Mailbox", "nora", "now", "https://mail.example/",
           "Own notes\n\n"
           "otpauth://totp/Mailbox:nora?secret=JBFHX9CSUMMI2IFV&issuer=Mailbox\n"
           "Address 2: https://webmail.example/\n"
           "Field \"PIN\": 1234\n"
           "Field \"Answer\": blue\n"
           "Field \"Verified\": true\n"
           "Field \"Two\nlines\": x\ny\n"
           "Old password (2024-03-01): old-1\n"
           "Old password: old-0",
           "Email"},
          {"Back", "", "pw", "", "otpauth://totp/Back?secret=ABC", ""}},
         {kept(1, 4, 1, 2), kept(0, 0, 0, 0)},
         {item(2, aNote), item(4, aCard), item(5, anIdentity)},
         {"JBFHX9CSUMMI2IFV", "https://webmail.example/", "1234", "blue", "true", "x\ny", "old-1",
          "old-0", "otpauth://totp/Back?secret=ABC"}},
        {"notes_limit",
         "notes that fit alone but not with the values kept in them: skipped, never cut",
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
         "login_password,login_totp\n"
         ",,login,Full," +
             std::string(4990, 'n') + ",PIN: 1234,0,https://a.example,u,p,\n" + ",,login,Fits," +
             std::string(4980, 'n') + ",PIN: 1234,0,https://a.example,u,p,\n",
         {{"Fits", "u", "p", "https://a.example",
           std::string(4980, 'n') + "\n\nField \"PIN\": 1234", ""}},
         {kept(0, 1, 0, 0)},
         {line(2, tooLongWithExtras)},
         {"1234"}},
    };
}

// How often `value` stands in `text`.
std::size_t occurrences(const std::string& text, const std::string& value) {
    // The search restarts one character after each match, so overlapping matches count separately.
    // An empty value would count text.size() + 1 times.
    std::size_t count = 0;
    for (std::size_t at = text.find(value); at != std::string::npos;
         at = text.find(value, at + 1)) {
        ++count;
    }
    return count;
}

class LosslessImport : public ::testing::TestWithParam<LosslessCase> {};

TEST_P(LosslessImport, KeepsEveryValueInTheNotesOnce) {
    const LosslessCase& c = GetParam();
    const ImportedLogins read = readExport(c.text);
    // Only the six texts are compared here. Ids are left out of the check.
    EXPECT_EQ(textsOf(read.logins), c.logins);
    EXPECT_EQ(read.keptInNotes, c.kept);
    EXPECT_EQ(read.skipped, c.skipped);
    // Summing over all logins shows each extra value was neither dropped nor written twice, for
    // example once as a code and again in a field.
    for (const std::string& value : c.values) {
        std::size_t count = 0;
        for (const PasswordEntry& login : read.logins) {
            count += occurrences(login.notes, value);
        }
        EXPECT_EQ(count, 1u) << value;
    }
}

TEST_P(LosslessImport, ImportingTheFileAgainAddsNothing) {
    const LosslessCase& c = GetParam();
    const ImportedLogins first = readExport(c.text);
    const ImportPlan added = planWithinLimit({}, first.logins);
    const ImportSummary summary = summarize(first, added);
    // A default KeptInNotes starts at zero, and += adds the per-login counts into the totals the
    // summary should report.
    KeptInNotes total;
    for (const KeptInNotes& login : c.kept) {
        total += login;
    }
    // The first import adds every expected login, finds none already present, and reports each
    // skipped row and all kept values.
    EXPECT_EQ(summary, (ImportSummary{c.logins.size(), 0, c.skipped.size(), total}));

    const ImportedLogins again = readExport(c.text);
    // The vault is exactly what the first import added.
    const ImportPlan second = planWithinLimit(added.additions, again.logins);
    EXPECT_TRUE(second.additions.empty());
    // On the second run the same logins move to the second count, and no values are kept because
    // nothing is added.
    EXPECT_EQ(summarize(again, second),
              (ImportSummary{0, c.logins.size(), c.skipped.size(), KeptInNotes{}}));
}

// Each case's label becomes its test name, so labels must be unique valid test-name characters.
INSTANTIATE_TEST_SUITE_P(Layouts, LosslessImport, ::testing::ValuesIn(losslessCases()),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
