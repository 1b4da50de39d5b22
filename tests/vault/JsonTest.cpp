#include "records/Json.h"

#include "RealisticHistory.h"
#include "vault/VaultCrypto.h"
#include "vault/VaultPayload.h"

#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::json::JsonError;
using pellmora::json::ObjectReader;

namespace {

TEST(Json, ParseRefusesAnythingButStrictJson) {
    for (const char* text : {"", "{", "{\"a\":1,}", "// note\n{}", "{'a':1}", "[1 2]", "nul",
                             "{\"a\":\"\xff\"}", "{} {}"}) {
        EXPECT_THROW(json::parse(text), JsonError) << text;
    }
    EXPECT_TRUE(json::parse(" {\"a\": [1, null]} ").is_object());
}

TEST(Json, ParseFailuresReleaseWipedMemoryAsAllocated) {
    // The parser unwinds its partly built values in the wiping storage; the sanitizer build
    // checks every block goes back with the size and alignment it came with.
    for (const char* text : {"{\"host\":\"192.168.1.20\",", "[\"a\",{\"b\":[\"c\"", "{\"k\":"}) {
        EXPECT_THROW(json::parse(text, json::wipingStorage()), JsonError) << text;
    }
}

// The arena hands out blocks of its own sizes: small values share a block, a value larger
// than any block gets one of its own, and a failed parse leaves nothing half-released.
TEST(Json, AnArenaHoldsWhatTheHeapWouldHold) {
    const std::string huge(5 * 1024 * 1024, 'x'); // larger than the arena's largest block
    std::string text = "{\"small\":[";
    // Appended piece by piece, not `literal + string`: g++ 12 at -O3 misreads that insertion
    // as an overlapping copy (-Wrestrict).
    for (int n = 0; n < 20000; ++n) {
        text.append(n ? "," : "").append("{\"n\":").append(std::to_string(n)).append(",\"d\":1.5}");
    }
    text.append("],\"huge\":\"").append(huge).append("\",\"after\":\"tail\"}");
    const boost::json::value expected = json::parse(text);
    for (int round = 0; round < 2; ++round) {
        const boost::json::value parsed = json::parse(text, json::wipingArena());
        EXPECT_EQ(parsed, expected);
        EXPECT_EQ(json::write(parsed), json::write(expected));
    }
    for (const char* broken : {"{\"a\":[1,2,", "[\"unterminated", "{\"a\":1,\"a\":2}"}) {
        EXPECT_THROW(json::parse(broken, json::wipingArena()), JsonError) << broken;
    }

    boost::json::object built(json::wipingArena());
    built.emplace("huge", huge);
    boost::json::array& list = built["list"].emplace_array();
    for (int n = 0; n < 1000; ++n) {
        list.emplace_back(std::string(100, static_cast<char>('a' + n % 26)));
    }
    EXPECT_EQ(built.at("huge").as_string(), huge);
    EXPECT_EQ(list.size(), 1000u);
    EXPECT_EQ(list[999].as_string(), std::string(100, 'a' + 999 % 26));
}

TEST(Json, DeepNestingFailsWithoutCrashing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(json::parse(deep), JsonError);
}

// The message parse fails with, or "" when it reads the text.
std::string parseFailureOf(std::string_view text) {
    try {
        json::parse(text);
    } catch (const JsonError& error) {
        return error.what();
    }
    return "";
}

std::string refusal(const std::string& cause) {
    return "The data couldn't be read because it isn't valid JSON (" + cause + ").";
}

// An array of `zeros` zeros: one value more than that in all.
std::string zeros(std::size_t count) {
    std::string text = "[0";
    for (std::size_t i = 1; i < count; ++i) {
        text += ",0";
    }
    return text + "]";
}

std::string nested(std::size_t depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// An object of `count` distinct members, then the given extra members.
std::string largeObject(std::size_t count, const std::string& extra = "") {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        text += "\"member" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    return text + extra + "\"last\":0}";
}

std::string escapedAs(std::size_t count, const std::string& escape) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += escape;
    }
    return text;
}

struct BudgetCase {
    const char* name;
    std::string text;
    std::string expected; // "" when the text is read
};

TEST(Json, ParseKeepsToTheBudget) {
    const std::size_t cap = json::maximumValues;
    const std::string tooMany = refusal("too many values");
    const std::string repeated = refusal("repeated member name");
    const BudgetCase cases[] = {
        {"values at the cap", zeros(cap - 1), ""},
        {"one value over the cap", zeros(cap), tooMany},
        {"over the cap in nested arrays", "[" + zeros(cap / 2 - 1) + "," + zeros(cap / 2 - 1) + "]",
         tooMany},
        {"values and names at the cap", "{\"a\":" + zeros(cap - 3) + "}", ""},
        {"member names over the cap", "{\"a\":" + zeros(cap - 2) + "}", tooMany},
        {"nested to the depth limit", nested(json::maximumDepth), ""},
        {"nested past the depth limit", nested(json::maximumDepth + 1), refusal("too deep")},
        {"repeated at the top", R"({"a":1,"b":2,"a":1})", repeated},
        {"repeated in a nested object", R"({"a":{"c":1,"b":{"c":1,"c":2}}})", repeated},
        {"repeated in an object in an array", R"([{"x":1},{"x":1,"y":2,"x":1}])", repeated},
        {"repeated empty name", R"({"":1,"":2})", repeated},
        {"repeated after unescaping", R"({"a":1,"\u0061":2})", repeated},
        {"repeated after unescaping a longer name", R"({"key\"s":1,"\u006bey\u0022s":2})",
         repeated},
        // Long escaped names reach the reader in parts.
        {"repeated long name, escaped",
         "{\"" + std::string(6000, 'a') + "\":1,\"" + escapedAs(6000, "\\u0061") + "\":2}",
         repeated},
        {"long names that differ only before their escaped parts",
         "{\"b" + std::string(6000, 'a') + "\":1,\"c" + escapedAs(6000, "\\u0061") + "\":2}", ""},
        {"repeated in a large object", largeObject(5000, "\"member2500\":0,"), repeated},
        {"repeated last in a large object", largeObject(5000, "\"member0\":0,"), repeated},
        {"one name in many objects", R"({"a":{"a":{"a":1}},"b":{"a":2},"c":[{"a":3},{"a":4}]})",
         ""},
        {"names that join into another name", R"({"ab":1,"a":2,"b":3,"":4,"ba":5})", ""},
        {"distinct names in a large object", largeObject(5000), ""},
        {"a syntax error as before", R"({"a":1,,"b":2})", refusal("syntax error")},
        {"trailing text as before", "{} {}", refusal("extra data")},
    };
    for (const BudgetCase& testCase : cases) {
        EXPECT_EQ(parseFailureOf(testCase.text), testCase.expected) << testCase.name;
    }
}

struct NumberCase {
    const char* text;
    std::optional<double> value; // absent when the text is refused
};

// Boost.JSON reads numbers beyond a double as infinity or NaN, which it writes back as
// "Infinity" and "NaN", text that is not JSON: such numbers are refused wherever they sit.
// Every number read is written back as JSON that reads as the same number.
TEST(Json, ParseRefusesNumbersBeyondADouble) {
    const std::string outOfRange = refusal("number out of range");
    const std::string digits400 = "1" + std::string(400, '0');
    const NumberCase cases[] = {
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"0e309", std::nullopt},
        {"1.8e308", std::nullopt},
        {digits400.c_str(), std::nullopt},
        {"1e308", 1e308},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"2.5", 2.5},
        {"-0", 0.0},
        {"-0.0", -0.0},
        {"1e-400", 0.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"18446744073709551616", 18446744073709551616.0},
        {"-9223372036854775809", -9223372036854775809.0},
    };
    for (const NumberCase& testCase : cases) {
        // Appended, not `literal + string`, which g++ 12 at -O3 misreads (-Wrestrict).
        const std::string inside =
            std::string(R"({"a":[1,{"b":)").append(testCase.text).append("}]}");
        for (const std::string& text : {std::string(testCase.text), inside}) {
            if (!testCase.value) {
                EXPECT_EQ(parseFailureOf(text), outOfRange) << text;
                continue;
            }
            const boost::json::value read = json::parse(text);
            const boost::json::value& number = read.is_object() ? read.at("a").at(1).at("b") : read;
            EXPECT_EQ(number.to_number<double>(), *testCase.value) << text;
            EXPECT_EQ(json::parse(json::write(read)), read) << text;
        }
    }
}

// What the budget counts: values and member names.
std::size_t budgetCount(const boost::json::value& value) {
    std::size_t count = 1;
    if (const boost::json::array* array = value.if_array()) {
        for (const boost::json::value& element : *array) {
            count += budgetCount(element);
        }
    } else if (const boost::json::object* object = value.if_object()) {
        for (const auto& member : *object) {
            count += 1 + budgetCount(member.value());
        }
    }
    return count;
}

// The payload of the largest vault this application writes: 5,000 logins and a history of
// 20,000 operations with everyday field lengths.
TEST(Json, TheLargestVaultPayloadIsWithinBudget) {
    const NormalizedHistory history = makeRealisticHistory(SyncDocument::maximumOperations, 0);
    const std::string text = json::write(
        payloadToJson(VaultCrypto::personalKind, 1, history.entries(), &history.document()));
    EXPECT_EQ(history.entries().size(), VaultCrypto::entryLimit);
    const boost::json::value value = json::parse(text);
    EXPECT_EQ(value, boost::json::parse(text));
}

// The most values and member names a payload within 20 MiB can hold: the most logins and
// operations, every field empty, and the rest of the 20 MiB spent on parent ids (each of
// them a value).
std::string densestPayload() {
    const std::string id = "\"" + std::string(36, 'A') + "\"";
    const std::string value =
        R"({"title":"","username":"","password":"","url":"","notes":"","category":""})";
    const auto build = [&](std::size_t parentsEach) {
        std::string text = R"({"kind":"personal-passwords","version":1,"entries":[)";
        for (std::size_t i = 0; i < VaultCrypto::entryLimit; ++i) {
            text += (i == 0 ? "{\"id\":" : ",{\"id\":") + id + "," + value.substr(1);
        }
        text += R"(],"sync":{"format":"history","version":1,"operations":[)";
        std::string parents = id;
        for (std::size_t i = 1; i < parentsEach; ++i) {
            parents += "," + id;
        }
        for (std::size_t i = 0; i < SyncDocument::maximumOperations; ++i) {
            text += (i == 0 ? "{\"id\":" : ",{\"id\":") + id + ",\"entryID\":" + id +
                    ",\"parents\":[" + parents + R"(],"deleted":false,"digest":"",)" +
                    R"("modifiedAt":"2026-11-02T10:11:12.345Z","value":)" + value + "}";
        }
        return text + "]}}";
    };
    const std::size_t base = build(1).size();
    const std::size_t perParent = id.size() + 1;
    return build(1 + (VaultCrypto::maximum - base) / (perParent * SyncDocument::maximumOperations));
}

TEST(Json, TheDensestPossiblePayloadIsWithinBudget) {
    const std::string text = densestPayload();
    EXPECT_LE(text.size(), VaultCrypto::maximum);
    // About 1,000,000 values and member names: the cap leaves half as much again.
    EXPECT_GT(budgetCount(json::parse(text)), 990'000u);
}

TEST(Json, RefusalsNeverEchoTheInput) {
    const std::string secret = "hunter2-correct-horse";
    for (const std::string& text :
         {"{\"" + secret + "\":1,\"" + secret + "\":2}",
          "[\"" + secret + "\"," + zeros(json::maximumValues).substr(1)}) {
        const std::string failure = parseFailureOf(text);
        EXPECT_NE(failure, "");
        EXPECT_EQ(failure.find(secret), std::string::npos) << failure;
    }
}

TEST(Json, ReaderAppliesTheRecordRules) {
    const boost::json::value value = json::parse(
        R"({"name":"x","count":3,"flag":true,"list":[],"nothing":null,"whole":2.0,"half":1.5,)"
        R"("bytes":"AAEC","bad":"A=B=","extra":{"ignored":1}})");
    const ObjectReader reader(value, "record");
    EXPECT_EQ(reader.string("name"), "x");
    EXPECT_EQ(reader.integer("count"), 3);
    EXPECT_EQ(reader.integer("whole"), 2);
    EXPECT_TRUE(reader.boolean("flag"));
    EXPECT_TRUE(reader.array("list").empty());
    EXPECT_EQ(reader.bytes("bytes"), (Bytes{0, 1, 2}));
    EXPECT_EQ(reader.optionalString("nothing"), std::nullopt);
    EXPECT_EQ(reader.optionalString("missing"), std::nullopt);
    EXPECT_EQ(reader.optional("nothing"), nullptr);

    EXPECT_THROW(reader.string("missing"), JsonError);
    EXPECT_THROW(reader.string("nothing"), JsonError); // null is no string where one is required
    EXPECT_THROW(reader.string("count"), JsonError);
    EXPECT_THROW(reader.integer("name"), JsonError);
    EXPECT_THROW(reader.integer("half"), JsonError);
    EXPECT_THROW(reader.boolean("count"), JsonError);
    EXPECT_THROW(reader.array("extra"), JsonError);
    EXPECT_THROW(reader.optionalString("flag"), JsonError);
    EXPECT_THROW(reader.bytes("bad"), JsonError);
    EXPECT_THROW(ObjectReader(json::parse("[]"), "record"), JsonError);
}

TEST(Json, ErrorsDescribeWhatIsWrong) {
    const boost::json::value value = json::parse(R"({"title":7})");
    try {
        ObjectReader(value, "login").string("title");
        FAIL() << "a number was read as a string";
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(), "The data couldn't be read because the \"title\" member of the "
                                   "login is a number, not a string.");
    }
    try {
        ObjectReader(value, "login").string("password");
        FAIL() << "a missing member was read";
    } catch (const JsonError& error) {
        EXPECT_STREQ(error.what(),
                     "The data couldn't be read because the login has no \"password\" member.");
    }
}

TEST(Json, WritesCompactlyInInsertionOrder) {
    boost::json::object object;
    object.emplace("zeta", 1);
    object.emplace("alpha", json::base64(asBytes("foobar")));
    object.emplace("text", "a/b \"q\"");
    EXPECT_EQ(json::write(object), R"({"zeta":1,"alpha":"Zm9vYmFy","text":"a/b \"q\""})");
}

// Texts composed from pieces must read as the serializer's: every byte value alone, and
// runs of plain text between escapes.
TEST(Json, QuotesStringsAsTheSerializerDoes) {
    std::vector<std::string> texts = {"", "plain", "a\"b\\c\nd", "\x01\x1F\x7F\xC3\xA9/"};
    for (int byte = 0; byte < 256; ++byte) {
        texts.emplace_back(1, static_cast<char>(byte));
        texts.push_back("ab" + std::string(1, static_cast<char>(byte)) + "cd");
    }
    for (const std::string& text : texts) {
        std::string quoted;
        json::appendQuoted(quoted, text);
        EXPECT_EQ(quoted,
                  boost::json::serialize(boost::json::string_view(text.data(), text.size())))
            << "byte " << (text.empty() ? -1 : static_cast<unsigned char>(text[0]));
    }
}

} // namespace
