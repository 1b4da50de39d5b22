/*
 * Checks the JSON form of sync histories. It covers how a value's digest reacts to field
 * boundaries and to exact text, the member order and omissions when writing, round trips and
 * lenient reading, rejection of wrongly typed input, and whether compactJsonSize predicts the
 * exact written length.
 */
#include "history/HistoryJson.h"

#include "history/HistoryFixtures.h"
#include "records/Json.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Compares against a fixed expected digest for a value whose only set field is the title.
TEST(HistoryJson, DigestOfThePublishedExample) {
    SyncValue value;
    value.title = "abc";
    EXPECT_EQ(value.digest(), "6598d68202e456f2ee5a6a374d80871cdc8d6cfd6b455fdcd5b0c92c9e7a182e");
}

// Both values concatenate to "abc", so different digests show that field boundaries enter the
// digest. The remaining pairs show that text is neither Unicode-normalised nor trimmed.
TEST(HistoryJson, DigestSeparatesFieldsAndKeepsTextUnchanged) {
    SyncValue a;
    a.title = "ab";
    a.username = "c";
    SyncValue b;
    b.title = "a";
    b.username = "bc";
    EXPECT_NE(a.digest(), b.digest());

    SyncValue composed = content("\xC3\xA9"); // é
    SyncValue decomposed = content("e\xCC\x81");
    EXPECT_NE(composed.digest(), decomposed.digest());
    SyncValue spaced = content("abc ");
    EXPECT_NE(spaced.digest(), content("abc").digest());
}

// Value members are written in a fixed order, empty strings included. The tombstone leaves out the
// digest and value members entirely.
TEST(HistoryJson, WritesMembersInOrderAndLeavesOutAbsentOnes) {
    const SyncDocument document =
        history({version(1, 100, {}, content("T", "p")), tombstone(2, 100, {1})});
    const std::string digest = content("T", "p").digest();
    EXPECT_EQ(json::write(toJson(document)),
              R"({"format":"PellmoraSync","version":1,"operations":[)"
              R"({"id":")" +
                  id(1) + R"(","entryID":")" + id(100) +
                  R"(","parents":[],"deleted":false,"digest":")" + digest +
                  R"(","modifiedAt":"2026-03-04T05:06:07.089Z","value":{"title":"T","username":"",)"
                  R"("password":"p","url":"","notes":"","category":""}},)"
                  R"({"id":")" +
                  id(2) + R"(","entryID":")" + id(100) + R"(","parents":[")" + id(1) +
                  R"("],"deleted":true,"modifiedAt":"2026-03-04T05:06:07.089Z"}]})");
}

TEST(HistoryJson, RoundTripsAndReadsNullAsAbsent) {
    const SyncDocument document = history(
        {version(1, 100), version(2, 100, {1}, "B"), tombstone(3, 100, {2}), version(4, 200)});
    EXPECT_EQ(readSyncDocument(json::parse(json::write(toJson(document)))), document);

    // Top-level member order does not matter, unknown members are ignored, null digest and value
    // read as absent, and version 3 is taken as it stands.
    const SyncDocument read = readSyncDocument(json::parse(
        R"({"operations":[{"id":"a","entryID":"b","parents":[],"deleted":true,"digest":null,)"
        R"("modifiedAt":"t","value":null,"unknown":5}],"version":3,"format":"f","extra":[]})"));
    ASSERT_EQ(read.operations.size(), 1u);
    EXPECT_FALSE(read.operations[0].digest);
    EXPECT_FALSE(read.operations[0].value);
    EXPECT_EQ(read.version, 3);
}

// Each text must throw. Format missing; version as a string; operations as an object; an operation
// that is a number. substr(9) drops the nine characters `"id":"a",`. A second "deleted" is given
// as a string. substr(0, 23) keeps only id and entryID, beside a numeric parent. The digest is a
// number. The value lacks category.
TEST(HistoryJson, ReadingChecksShapesAndTypes) {
    const std::string operation =
        R"("id":"a","entryID":"b","parents":[],"deleted":false,"modifiedAt":"t")";
    const std::string value = R"("title":"","username":"","password":"","url":"","notes":"")";
    for (const std::string& text : {
             std::string(R"({"version":1,"operations":[]})"),
             std::string(R"({"format":"PellmoraSync","version":"1","operations":[]})"),
             std::string(R"({"format":"PellmoraSync","version":1,"operations":{}})"),
             std::string(R"({"format":"PellmoraSync","version":1,"operations":[7]})"),
             R"({"format":"F","version":1,"operations":[{)" + operation.substr(9) + "}]}",
             R"({"format":"F","version":1,"operations":[{)" + operation + R"(,"deleted":"no"}]})",
             R"({"format":"F","version":1,"operations":[{"parents":[1],)" +
                 operation.substr(0, 23) + R"("deleted":false,"modifiedAt":"t"}]})",
             R"({"format":"F","version":1,"operations":[{)" + operation + R"(,"digest":5}]})",
             R"({"format":"F","version":1,"operations":[{)" + operation + R"(,"value":{)" + value +
                 "}}]}",
         }) {
        EXPECT_THROW(readSyncDocument(json::parse(text)), json::JsonError) << text;
    }
}

// Exercises quotes, backslashes, slashes, control characters, DEL, a four-byte UTF-8 sequence, NUL
// bytes, an empty document and a negative version. The predicted size must match the written
// escapes byte for byte.
TEST(HistoryJson, CompactSizeIsTheWrittenLength) {
    SyncOperation tricky = version(1, 100, {}, content("quote \" backslash \\ slash /", "p"));
    tricky.value->notes = std::string("controls \b\f\n\r\t \x01\x0b\x1f del \x7f end");
    tricky.value->url = "\xF0\x9F\x94\x91 caf\xC3\xA9";
    // The explicit length of 13 keeps the NUL bytes, which the const char* constructor would stop
    // at.
    tricky.value->category = std::string("nul \0 inside", 13);
    const std::vector<SyncDocument> documents = {
        SyncDocument(), history({tricky}), history({version(1, 100), tombstone(2, 100, {1})}),
        SyncDocument("odd \"format\"", -12345, {version(1, 100, {2, 3, 4})})};
    for (const SyncDocument& document : documents) {
        EXPECT_EQ(compactJsonSize(document), json::write(toJson(document)).size());
    }
}

} // namespace
