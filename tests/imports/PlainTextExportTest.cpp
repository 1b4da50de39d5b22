// The plain-text export to leave with: each layout written and read back through the
// importer gives every login field for field, with values a spreadsheet would take for
// formulas, separators, quotes, every kind of line break and the block of values kept in
// notes among them.
#include "imports/PlainTextExport.h"

#include "ImportFixtures.h"
#include "imports/ExportReader.h"
#include "imports/ImportLimit.h"
#include "records/Json.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace pellmora;
using namespace pellmora::imports;
using pellmora::testing::Login;
using pellmora::testing::textsOf;

namespace {

// Notes that already carry a block of kept values, so a round trip must not report them as kept
// again.
const std::string forumNotes = "Mine\n\n"
                               "otpauth://totp/Forum:leo?secret=JBFHX9CSUMMI2IFV&issuer=Forum\n"
                               "Address 2: https://m.forum.example/\n"
                               "Field \"PIN\": 1234\n"
                               "Old password (2024-03-01): old-1";

// The first text of each entry is its id. Together the logins cover commas and quotes, values
// starting with =, +, - or @, leading and trailing spaces and tabs, non-ASCII text, CRLF and lone
// CR, and a leading quote. Email and Work/Nested each appear twice so folders can be shown to be
// shared.
std::vector<PasswordEntry> vaultLogins() {
    return {
        {"A-1", "Mail, personal", "me@example.org", "pa\"ss,word", "https://mail.example/?a=1&b=2",
         "line one\nline two", "Email"},
        {"A-2", "=SUM(A1:A2)", "+cmd", "-2+3", "@home", "=HYPERLINK(\"x\")", "Work/Nested"},
        {"A-3", "  spaced  ", "", "\ttab", "", " lead and trail ", ""},
        {"A-4", "\xC3\x9Cn\xC3\xAF \xF0\x9F\x94\x91", "\xE3\x83\xA6\xE3\x83\xBC",
         "\xD0\xBF\xF0\x9F\x94\x91", "https://\xE4\xBE\x8B.jp/", "CRLF\r\nand lone CR\rinside",
         "Caf\xC3\xA9"},
        {"A-5", "Forum", "leo", "bw1", "https://forum.example/", forumNotes, "Email"},
        {"A-6", "Back", "u", "p", "", "otpauth://totp/Back?secret=ABC", ""},
        {"A-7", "\"Quoted\"", "u", "p", "https://q.example", "\"starts with a quote",
         "Work/Nested"},
    };
}

struct RoundTripCase {
    const char* name;
    PlainTextFormat format;
    std::string start; // how the file starts: the header line of the CSV layouts
    ExportFormat readAs;
    bool keepsCategory;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
    *out << c.name;
}

class PlainTextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PlainTextRoundTrip, GivesBackEveryLoginFieldForField) {
    const RoundTripCase& c = GetParam();
    const std::vector<PasswordEntry> logins = vaultLogins();
    // text views the bytes held by written, so written must stay alive while text is used.
    const crypto::SecretBytes written = writePlainText(logins, c.format);
    const std::string_view text = asText(written);
    // On failure this prints the file's actual start at the same length as the expected one.
    EXPECT_TRUE(text.starts_with(c.start)) << text.substr(0, c.start.size());

    // The exported file must be recognised with certainty as the layout it is meant to be, not
    // just read.
    const Detection detection = detectFormat(text);
    EXPECT_EQ(detection.certainty, Detection::Certainty::known);
    EXPECT_EQ(detection.format, c.readAs);
    const ImportedLogins read = readExport(text);
    std::vector<Login> expected = textsOf(logins);
    // The browser layout has no folder column, so categories cannot survive the round trip.
    if (!c.keepsCategory) {
        for (Login& login : expected) {
            login.category.clear(); // the browsers have no folders
        }
    }
    EXPECT_EQ(textsOf(read.logins), expected);
    EXPECT_TRUE(read.skipped.empty());
    // The code the Bitwarden layouts also write in their own column is not added again.
    EXPECT_EQ(read.keptInNotes, std::vector<KeptInNotes>(logins.size()));

    // Into an empty vault every login is added, and once there, nothing again.
    const ImportPlan plan = planWithinLimit({}, read.logins);
    EXPECT_EQ(plan.additions.size(), logins.size());
    // Reading the file a second time into a vault of the added logins finds every one already
    // present.
    EXPECT_TRUE(planWithinLimit(plan.additions, readExport(text).logins).additions.empty());
}

INSTANTIATE_TEST_SUITE_P(
    PlainText, PlainTextRoundTrip,
    ::testing::Values(
        RoundTripCase{"browser_csv", PlainTextFormat::browserCsv,
                      "name,url,username,password,note\r\n", ExportFormat::chromium, false},
        RoundTripCase{"bitwarden_csv", PlainTextFormat::bitwardenCsv,
                      "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,"
                      "login_password,login_totp\r\n",
                      ExportFormat::bitwardenCsv, true},
        RoundTripCase{"bitwarden_json", PlainTextFormat::bitwardenJson,
                      "{\"encrypted\":false,\"folders\":[", ExportFormat::bitwardenJson, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Expected CSV: only values with a comma, quote, line break or leading or trailing whitespace are
// quoted, with inner quotes doubled. Values starting with =, +, - or @ are written bare, and rows
// end in CRLF while a line break inside a value stays LF.
TEST(PlainTextExport, CsvQuotesOnlyWhatAReaderCouldTakeOtherwise) {
    const std::vector<PasswordEntry> logins = {
        {"B-1", "=1+1", "@me", "-p", "+x", "", ""},
        {"B-2", "a,b", "say \"hi\"", "two\nlines", " x", "y\t", ""},
    };
    EXPECT_EQ(asText(writePlainText(logins, PlainTextFormat::browserCsv)),
              "name,url,username,password,note\r\n"
              "=1+1,+x,@me,-p,\r\n"
              "\"a,b\",\" x\",\"say \"\"hi\"\"\",\"two\nlines\",\"y\t\"\r\n");
}

// The csv login_totp column holds the otpauth URI found in Forum's notes. In json, categories
// become folders shared by name, so items 0 and 4 (both Email) share one folderId. A login without
// a code gets a null totp, and every item is written as type 1.
TEST(PlainTextExport, BitwardenLayoutsGiveTheFirstCodeAndOneFolderPerCategory) {
    const std::vector<PasswordEntry> logins = vaultLogins();
    const std::string csv(asText(writePlainText(logins, PlainTextFormat::bitwardenCsv)));
    EXPECT_NE(
        csv.find(",leo,bw1,otpauth://totp/Forum:leo?secret=JBFHX9CSUMMI2IFV&issuer=Forum\r\n"),
        std::string::npos);

    const boost::json::value json =
        json::parse(asText(writePlainText(logins, PlainTextFormat::bitwardenJson)));
    const boost::json::array& folders = json.at("folders").as_array();
    const boost::json::array& items = json.at("items").as_array();
    ASSERT_EQ(items.size(), logins.size());
    EXPECT_EQ(folders.size(), 3u); // Email, Work/Nested, Café once each
    EXPECT_EQ(items[4].at("folderId"), items[0].at("folderId"));
    EXPECT_EQ(items[4].at("login").at("totp"),
              "otpauth://totp/Forum:leo?secret=JBFHX9CSUMMI2IFV&issuer=Forum");
    EXPECT_TRUE(items[0].at("login").at("totp").is_null());
    EXPECT_TRUE(items[2].at("folderId").is_null()); // no category, no folder
    for (const boost::json::value& itemValue : items) {
        EXPECT_EQ(itemValue.at("type"), 1);
    }
}

} // namespace
