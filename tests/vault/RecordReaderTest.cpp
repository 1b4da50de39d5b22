// Reading a payload straight from its text accepts exactly what parsing it into a tree and
// reading the tree accepts, and reads the same records: a table of valid and broken texts.
#include "records/Json.h"
#include "records/VaultError.h"
#include "vault/VaultPayload.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

// Substituted for every "DIGEST" mark by `payload()`, so that operation carries a digest of the
// expected form.
const std::string digest = SyncValue().digest(); // any 64 hexadecimal digits do here

// A payload with two logins and a history of a version (with its content) and a tombstone.
// `entry` is the second login's object, `operation` the version's.
const std::string plainEntry = R"({"id":"B","title":"Two","username":"u","password":"p",)"
                               R"("url":"","notes":"n","category":"c"})";
// The "DIGEST" mark here is replaced only when this text is passed through `payload()`.
const std::string plainOperation =
    R"({"id":"o1","entryID":"e1","parents":["p1","p2"],"deleted":false,"digest":"DIGEST",)"
    R"("modifiedAt":"t","value":{"title":"T","username":"","password":"p","url":"",)"
    R"("notes":"","category":""}})";

// `top` is written before "entries", so cases can reorder, drop or repeat kind and version. Login
// A always has only title and password, and login B is `entry`. The history holds `operation`
// followed by tombstone o2, which has deleted true and neither digest nor value.
std::string payload(const std::string& entry = plainEntry,
                    const std::string& operation = plainOperation,
                    const std::string& top = R"("kind":"personal-passwords","version":1,)") {
    std::string text = "{" + top + R"("entries":[{"id":"A","title":"One","password":"pw"},)" +
                       entry + R"(],"sync":{"format":"PellmoraSync","version":1,"operations":[)" +
                       operation +
                       R"(,{"id":"o2","entryID":"e2","parents":[],"deleted":true,)"
                       R"("modifiedAt":"t"}]}})";
    // Only the first mark is replaced, and 6 is the length of "DIGEST". A text without the mark is
    // returned unchanged.
    const std::size_t at = text.find("DIGEST");
    if (at != std::string::npos) {
        text.replace(at, 6, digest);
    }
    return text;
}

// Gives `depth` nested empty arrays. As the value of "x" inside the top object, `nested(31)` makes
// 32 levels, which is accepted, and `nested(32)` makes 33, which is refused.
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']');
}

// `accepted` defaults to false, so any case given without a third member must be refused by both
// readers.
struct Case {
    const char* name;
    std::string text;
    bool accepted = false;
};

std::vector<Case> cases() {
    // An unknown member mixing arrays, objects, null, a boolean, a string and an exponent number.
    // Both readers must skip it whole.
    const std::string unknown = R"("extra":{"a":[1,{"b":null,"c":[true,"x"]}],"d":-2.5e3},)";
    // One array of 1,500,001 zeros, which puts the payload past the value budget even though its
    // syntax is valid.
    std::string manyValues = "[0";
    for (int i = 0; i < 1'500'000; ++i) {
        manyValues += ",0";
    }
    manyValues += "]";
    // The version must be an integer value. 1.0, 1e0 and 9223372036854775807 are read, while
    // 9223372036854775808, 1.5 and "1" are not. Kind must be present and a string, but any string
    // such as "k" will do.
    return {
        {"valid", payload(), true},
        {"members in another order and unknown ones",
         R"({"sync":{"operations":[],"x":1,"version":1,"format":"PellmoraSync"},"entries":[],)"
         R"("version":1,)" +
             unknown + R"("kind":"personal-passwords"})",
         true},
        {"no history", R"({"kind":"k","version":1,"entries":[]})", true},
        {"null history", R"({"kind":"k","version":1,"entries":[],"sync":null})", true},
        {"null optional members",
         payload(R"({"id":"B","title":"T","username":null,"password":"p","url":null,"notes":null,)"
                 R"("category":null})",
                 R"({"id":"o1","entryID":"e1","parents":[],"deleted":false,"digest":null,)"
                 R"("modifiedAt":"t","value":null})"),
         true},
        {"version as 1.0", payload(plainEntry, plainOperation, R"("kind":"k","version":1.0,)"),
         true},
        {"version as 1e0", payload(plainEntry, plainOperation, R"("kind":"k","version":1e0,)"),
         true},
        {"version as the largest integer",
         payload(plainEntry, plainOperation, R"("kind":"k","version":9223372036854775807,)"), true},
        {"version past the largest integer",
         payload(plainEntry, plainOperation, R"("kind":"k","version":9223372036854775808,)")},
        {"version 1.5", payload(plainEntry, plainOperation, R"("kind":"k","version":1.5,)")},
        {"version as text", payload(plainEntry, plainOperation, R"("kind":"k","version":"1",)")},
        {"no kind", payload(plainEntry, plainOperation, R"("version":1,)")},
        {"kind null", payload(plainEntry, plainOperation, R"("kind":null,"version":1,)")},
        {"entries null", R"({"kind":"k","version":1,"entries":null})"},
        {"entries an object", R"({"kind":"k","version":1,"entries":{}})"},
        {"a login without title", payload(R"({"id":"B","password":"p"})")},
        {"a login with an empty title", payload(R"({"id":"B","title":"","password":"p"})")},
        {"a login with a numeric title", payload(R"({"id":"B","title":5,"password":"p"})")},
        {"a login that is a string", payload(R"("B")")},
        {"an operation without parents",
         payload(plainEntry, R"({"id":"o1","entryID":"e1","deleted":false,"modifiedAt":"t"})")},
        {"a parent that is a number",
         payload(plainEntry, R"({"id":"o1","entryID":"e1","parents":[1],"deleted":false,)"
                             R"("modifiedAt":"t"})")},
        {"a parent that is null",
         payload(plainEntry, R"({"id":"o1","entryID":"e1","parents":[null],"deleted":false,)"
                             R"("modifiedAt":"t"})")},
        {"deleted as text",
         payload(plainEntry, R"({"id":"o1","entryID":"e1","parents":[],"deleted":"false",)"
                             R"("modifiedAt":"t"})")},
        {"a value without category",
         payload(plainEntry,
                 R"({"id":"o1","entryID":"e1","parents":[],"deleted":false,)"
                 R"("modifiedAt":"t","value":{"title":"T","username":"","password":"p",)"
                 R"("url":"","notes":""}})")},
        {"a repeated member",
         payload(plainEntry, plainOperation, R"("kind":"k","kind":"k","version":1,)")},
        {"a repeated member in a login",
         payload(R"({"id":"B","title":"T","title":"U","password":"p"})")},
        {"a repeated member inside an unknown one",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":[{"a":1,"a":2}],)")},
        {"nesting of 32 levels in an unknown member",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":)" + nested(31) + ","),
         true},
        {"nesting of 33 levels",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":)" + nested(32) + ",")},
        {"more values than the budget",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":)" + manyValues + ",")},
        {"a number beyond a double in an unknown member",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":[1e400],)")},
        {"a number read as NaN in an unknown member",
         payload(plainEntry, plainOperation, R"("kind":"k","version":1,"x":{"y":0e309},)")},
        {"a version beyond a double",
         payload(plainEntry, plainOperation, R"("kind":"k","version":-1e400,)")},
        {"the largest double in an unknown member",
         payload(plainEntry, plainOperation,
                 R"("kind":"k","version":1,"x":1.7976931348623157e308,)"),
         true},
        {"text after the object", payload() + " {}"},
        {"a syntax error", payload().substr(0, 200)},
        {"an array", "[]"},
    };
}

// What reading gave: the payload, or that it was refused.
std::optional<VaultPayload> readingOf(const std::function<VaultPayload()>& read) {
    // Either error type becomes `nullopt`. Any other exception escapes and fails the test.
    try {
        return read();
    } catch (const json::JsonError&) {
    } catch (const VaultError&) {
    }
    return std::nullopt;
}

// Each text is read twice, once through a parsed tree and once straight from the text. Both must
// agree with the table on acceptance, and where both accept they must give equal payloads.
TEST(RecordReader, ReadsAPayloadAsTheTreeReaderDoes) {
    for (const Case& c : cases()) {
        const std::optional<VaultPayload> tree =
            readingOf([&] { return readVaultPayload(json::parse(c.text)); });
        const std::optional<VaultPayload> direct =
            readingOf([&] { return readVaultPayloadText(c.text); });
        EXPECT_EQ(tree.has_value(), c.accepted) << c.name;
        EXPECT_EQ(direct.has_value(), c.accepted) << c.name;
        // A mismatch in acceptance has already been reported above, so only payloads that both
        // readers accepted are compared here.
        if (direct && tree) {
            EXPECT_EQ(*direct, *tree) << c.name;
        }
    }
}

// Two reads of the same text give different 36-character ids. This is why every login in the table
// carries an id, because otherwise the tree and direct readings could never compare equal.
TEST(RecordReader, GivesALoginWithoutIdAFreshOne) {
    const VaultPayload read = readVaultPayloadText(R"({"kind":"k","version":1,"entries":[)"
                                                   R"({"title":"T","password":"p"}]})");
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].id.size(), 36u);
    EXPECT_NE(read.entries[0].id, readVaultPayloadText(R"({"kind":"k","version":1,"entries":[)"
                                                       R"({"title":"T","password":"p"}]})")
                                      .entries[0]
                                      .id);
}

} // namespace
