// Damaged exports: seeded random edits of well-formed exports, read as every format. Each
// read either fails with a sentence or gives logins that keep every login rule and skipped
// rows that point into the file.
#include "imports/ExportReader.h"
#include "records/Json.h"
#include "records/VaultError.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace pellmora;
using namespace pellmora::imports;

namespace {

// One well-formed export per layout: a Chrome CSV with a quoted comma, a doubled quote, an
// embedded newline and CRLF, then KeePassXC, Bitwarden CSV with a non-login row, and Bitwarden
// JSON.
const std::vector<std::string> seeds = {
    "name,url,username,password,note\nA,https://a.example,u,\"p,\"\"q\",\"one\ntwo\"\r\n"
    ",https://b.example:1/x,v,w,\n",
    "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
    "\"Last "
    "Modified\",\"Created\"\n\"Root/A/B\",\"T\",\"u\",\"p\",\"\",\"n\",\"\",\"0\",\"\",\"\"\n",
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
    "login_totp\nF,,login,N,,,0,\"https://x,https://y\",u,p,\n,,note,S,t,,0,,,,\n",
    R"({"folders":[{"id":"f","name":"F"}],"items":[{"type":1,"name":"N","folderId":"f",)"
    R"("login":{"username":"u","password":"p","uris":[{"uri":"https://z"}]}},{"type":2}]})",
};

// One random edit: a byte changed, a byte of CSV or JSON syntax put in, or a piece cut out.
void damage(std::string& text, std::mt19937& random) {
    // Besides CSV and JSON delimiters, the last three bytes cannot stand alone as UTF-8: a lone
    // continuation byte, a lead byte with no follower, and a byte that never occurs in UTF-8.
    static constexpr std::string_view syntax = ",\"\r\n{}[]:\\\x80\xC3\xFF";
    // The range includes text.size(), so an insert can append at the end. A change at the end is
    // skipped, and an erase of 0 to 7 bytes is clamped to the end of the text.
    std::uniform_int_distribution<std::size_t> at(0, text.size());
    const std::size_t where = at(random);
    switch (random() % 3) {
    case 0:
        if (where < text.size()) {
            text[where] = static_cast<char>(random());
        }
        break;
    case 1:
        text.insert(where, 1, syntax[random() % syntax.size()]);
        break;
    default:
        text.erase(where, random() % 8);
        break;
    }
}

std::size_t linesIn(std::string_view text) {
    // One more than the number of newlines: the highest line number a skipped row may name.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void checkRead(const std::string& text, ExportFormat format) {
    // Each read must either pass these checks or throw one of the two exception types with a
    // non-empty message. Any other exception escapes and fails the test.
    try {
        const ImportedLogins read = readExport(text, format);
        for (const PasswordEntry& login : read.logins) {
            EXPECT_TRUE(isValidLogin(login.title, login.username, login.password, login.url,
                                     login.notes, login.category));
        }
        for (const SkippedRow& row : read.skipped) {
            EXPECT_GE(row.number, 1u);
            if (row.place == SkippedRow::Place::line) {
                // Only line numbers have an upper bound here. Item numbers are checked only to be
                // at least 1.
                EXPECT_LE(row.number, linesIn(text));
            }
            EXPECT_FALSE(row.reason.empty());
        }
    } catch (const VaultError& error) {
        EXPECT_FALSE(error.message.empty());
    } catch (const json::JsonError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
    }
}

TEST(Robustness, DamagedExportsNeverBreakTheReader) {
    // A fixed seed makes every run apply the same edits, so a failure can be reproduced.
    std::mt19937 random(19);
    for (int round = 0; round < 400; ++round) {
        for (const std::string& seed : seeds) {
            std::string text = seed;
            // One to six edits are applied one after another to the same copy, so later edits may
            // land on earlier damage.
            for (int edit = 0, edits = 1 + static_cast<int>(random() % 6); edit < edits; ++edit) {
                damage(text, random);
            }
            SCOPED_TRACE(text);
            const Detection detection = detectFormat(text);
            // A format must be given exactly when detection is certain.
            EXPECT_EQ(detection.format.has_value(),
                      detection.certainty == Detection::Certainty::known);
            // Every format is tried, not just the detected one, so each reader meets input meant
            // for another layout.
            for (const ExportFormat format : allFormats) {
                checkRead(text, format);
            }
        }
    }
}

} // namespace
