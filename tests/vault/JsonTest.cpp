#include "vault/Json.h"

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

TEST(Json, DeepNestingFailsWithoutCrashing) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_THROW(json::parse(deep), JsonError);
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

} // namespace
