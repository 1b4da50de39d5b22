/*
 * Tests the login record and the rules that guard it. `utf16Length` is checked on its own first,
 * because every field limit in `validate` is counted in the units it returns. Each `validate` case
 * starts from a valid login, changes one field and expects either success or the single shared
 * login message. Further tests cover the default constructor's fresh UUID, byte-exact equality,
 * the member order `toJson` writes, and `readPasswordEntry`. That function reports shape problems
 * as `JsonError` and rule breaks as `VaultError`.
 */
#include "records/PasswordEntry.h"

#include "records/Json.h"
#include "records/TextLength.h"
#include "records/VaultError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pellmora;

namespace {

const std::string emoji = "\xF0\x9F\x94\x91"; // U+1F511, outside the BMP: 2 UTF-16 units

std::string repeat(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

// Arguments go in the order id, title, username, password, url, notes, category. The defaults pass
// `validate`, so each field case tests only the field it changes.
PasswordEntry login(std::string title = "Mail", std::string password = "hunter2") {
    return PasswordEntry("any id", std::move(title), "me", std::move(password), "", "", "");
}

// Code points above U+FFFF count two units and all others one. No normalization is applied: "e"
// plus a combining accent is 2 units, while the composed é is 1.
TEST(TextLength, CountsUtf16CodeUnits) {
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("\xC3\xA9"), 1u);     // é, composed
    EXPECT_EQ(utf16Length("e\xCC\x81"), 2u);    // e + combining acute
    EXPECT_EQ(utf16Length("\xE2\x82\xAC"), 1u); // €
    EXPECT_EQ(utf16Length(emoji), 2u);
    EXPECT_EQ(utf16Length("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), 4u); // thumbs up + skin tone
    EXPECT_EQ(utf16Length("\xFF\xC3"), 2u);                         // stray bytes count one each
}

// `change` edits one field of a valid login. `valid` says whether `validate` must then pass or
// throw.
struct FieldCase {
    const char* name;
    std::function<void(PasswordEntry&)> change;
    bool valid;
};

// Limits in UTF-16 units are title 120, username 256, password 2048, url 500, notes 5000 and
// category 80. For example, 60 emoji make a title of exactly 120 units, while 61 make 122. Title
// and password must be non-empty, but whitespace alone counts as content. Category refuses tab,
// line feed and U+007F but accepts U+0080, and the id is not checked at all.
TEST(PasswordEntry, ValidateAppliesEveryRule) {
    const FieldCase cases[] = {
        {"title of 120", [](auto& e) { e.title = std::string(120, 't'); }, true},
        {"title of 121", [](auto& e) { e.title = std::string(121, 't'); }, false},
        {"title of 60 emoji", [](auto& e) { e.title = repeat(emoji, 60); }, true},
        {"title of 61 emoji", [](auto& e) { e.title = repeat(emoji, 61); }, false},
        {"title of spaces", [](auto& e) { e.title = "   "; }, true},
        {"empty title", [](auto& e) { e.title = ""; }, false},
        {"empty password", [](auto& e) { e.password = ""; }, false},
        // Built from a count: g++ 12 at -O3 misreads a one-character literal assignment here
        // as an overlapping copy (-Wrestrict).
        {"password of a space", [](auto& e) { e.password = std::string(1, ' '); }, true},
        {"username of 256", [](auto& e) { e.username = std::string(256, 'u'); }, true},
        {"username of 257", [](auto& e) { e.username = std::string(257, 'u'); }, false},
        {"password of 2048", [](auto& e) { e.password = std::string(2048, 'p'); }, true},
        {"password of 2049", [](auto& e) { e.password = std::string(2049, 'p'); }, false},
        {"url of 500", [](auto& e) { e.url = std::string(500, 'w'); }, true},
        {"url of 501", [](auto& e) { e.url = std::string(501, 'w'); }, false},
        {"url not an address", [](auto& e) { e.url = "not a url at all"; }, true},
        {"notes of 5000", [](auto& e) { e.notes = std::string(5000, 'n'); }, true},
        {"notes of 5001", [](auto& e) { e.notes = std::string(5001, 'n'); }, false},
        {"notes with line breaks", [](auto& e) { e.notes = "one\ntwo\r\nthree\t"; }, true},
        {"category of 80", [](auto& e) { e.category = std::string(80, 'c'); }, true},
        {"category of 81", [](auto& e) { e.category = std::string(81, 'c'); }, false},
        {"category with tab", [](auto& e) { e.category = "a\tb"; }, false},
        {"category with line feed", [](auto& e) { e.category = "a\nb"; }, false},
        {"category with U+007F", [](auto& e) { e.category = "a\x7f"; }, false},
        {"category with U+0080", [](auto& e) { e.category = "a\xC2\x80"; }, true},
        {"empty id", [](auto& e) { e.id = ""; }, true},
        {"odd id", [](auto& e) { e.id = std::string(300, '{'); }, true},
    };
    // A fresh login for each case keeps one case's change from leaking into the next.
    for (const FieldCase& testCase : cases) {
        PasswordEntry entry = login();
        testCase.change(entry);
        if (testCase.valid) {
            EXPECT_NO_THROW(entry.validate()) << testCase.name;
            continue;
        }
        // A try/catch is used rather than `EXPECT_THROW` so the message can be compared. Every
        // rule break must give the same one message.
        try {
            entry.validate();
            // `ADD_FAILURE` records the failure without stopping the loop, so the remaining cases
            // still run.
            ADD_FAILURE() << testCase.name << " passed";
        } catch (const VaultError& error) {
            EXPECT_EQ(error.message, invalidLoginMessage) << testCase.name;
            EXPECT_EQ(error.message,
                      "Enter a title and password, and keep fields within their length limits.");
        }
    }
}

// A default entry gets 36 characters, with hyphens at 8, 13, 18 and 23 and uppercase hexadecimal
// elsewhere. Two default entries never share an id, and their text fields start empty.
TEST(PasswordEntry, NewEntryHasAFreshUpperCaseUuid) {
    const PasswordEntry first;
    const PasswordEntry second;
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.id.size(), 36u);
    for (std::size_t i : {8u, 13u, 18u, 23u}) {
        EXPECT_EQ(first.id[i], '-');
    }
    EXPECT_EQ(first.id.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
    EXPECT_TRUE(first.title.empty() && first.password.empty() && first.notes.empty());
}

// Fields are compared byte for byte. Case ("Notes" and "notes", "id" and "ID") and a decomposed
// accent each make two entries unequal.
TEST(PasswordEntry, EqualityIsExactOnAllSevenFields) {
    PasswordEntry a("id", "Mail", "me", "pw", "url", "Notes", "cat");
    PasswordEntry b = a;
    EXPECT_EQ(a, b);
    b.notes = "notes";
    EXPECT_NE(a, b);
    b = a;
    b.id = "ID";
    EXPECT_NE(a, b);
    b = a;
    b.title = "Mail\xCC\x81"; // a decomposed accent is not folded away
    EXPECT_NE(a, b);
}

// Empty members are still written, in constructor order. The notes' newline comes out as the
// escape \n.
TEST(PasswordEntry, WritesAllSevenMembersInOrder) {
    const PasswordEntry entry("A", "Mail", "", "pw", "", "line\nbreak", "");
    EXPECT_EQ(json::write(toJson(entry)),
              R"({"id":"A","title":"Mail","username":"","password":"pw","url":"",)"
              R"("notes":"line\nbreak","category":""})");
}

// A null or missing username or url reads as "", and the unknown "other" member is ignored. With
// no id present, each read makes a new one, so two reads of the same value differ.
TEST(PasswordEntry, ReadsOptionalMembersAsEmptyAndMissingIdAsFresh) {
    const boost::json::value value =
        json::parse(R"({"title":"Mail","password":"pw","username":null,"other":[1]})");
    const PasswordEntry first = readPasswordEntry(value);
    const PasswordEntry second = readPasswordEntry(value);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.id.size(), 36u);
    EXPECT_EQ(first.username, "");
    EXPECT_EQ(first.url, "");
    EXPECT_EQ(first.title, "Mail");

    // The spaces around " Mail " survive writing and reading, because no field is trimmed.
    const PasswordEntry written("x", " Mail ", "me", "pw", "u", "n", "c");
    EXPECT_EQ(readPasswordEntry(toJson(written)), written); // nothing trimmed
}

// Shape errors throw `JsonError`. These include a missing or null required member, a wrong type
// (including `false` for the optional notes), and a value that is not an object. Values of the
// right shape that break a rule, such as an empty title or a 2,049-character password, throw
// `VaultError`.
TEST(PasswordEntry, ReadingFailsWithTheReaderErrorOnShapeTheLoginErrorOnRules) {
    for (const char* text : {R"({"password":"pw"})", R"({"title":"Mail"})",
                             R"({"title":null,"password":"pw"})", R"({"title":1,"password":"pw"})",
                             R"({"title":"Mail","password":"pw","notes":false})", R"(["Mail"])"}) {
        EXPECT_THROW(readPasswordEntry(json::parse(text)), json::JsonError) << text;
    }
    EXPECT_THROW(readPasswordEntry(json::parse(R"({"title":"","password":"pw"})")), VaultError);
    const std::string longPassword =
        R"({"title":"Mail","password":")" + std::string(2049, 'p') + "\"}";
    EXPECT_THROW(readPasswordEntry(json::parse(longPassword)), VaultError);
}

} // namespace
