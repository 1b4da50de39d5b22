// The texts a history keeps of its operations: each is the serializer's text of its
// operation, and a history grown from another takes the texts it can instead of writing them.
#include "history/HistoryFixtures.h"
#include "history/HistoryJson.h"
#include "records/Json.h"

#include <gtest/gtest.h>
#include <thread>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Every byte JSON must escape, a few it must not, and text beyond ASCII.
SyncValue awkwardContent() {
    SyncValue value = content("quote \" backslash \\ slash / tab\t", "p\"w\\");
    for (char c = 1; c < 0x20; ++c) {
        value.notes.push_back(c);
    }
    value.notes += "\x7F \xC3\xA9 \xF0\x9F\x94\x91";
    value.url = "https://example.com/?a=1&b=<2>";
    return value;
}

std::string serialized(const SyncOperation& operation) {
    return json::write(toJson(operation));
}

TEST(OperationText, IsTheSerializersTextOfItsOperation) {
    SyncOperation withoutDigest = version(3, 100, {1});
    withoutDigest.digest.reset();
    withoutDigest.value.reset();
    const SyncOperation operations[] = {
        version(1, 100),
        version(2, 100, {1}, awkwardContent()),
        version(4, 100, {1, 2, 3}, content("", "")),
        tombstone(5, 100, {4}),
        withoutDigest,
    };
    for (const SyncOperation& operation : operations) {
        const OperationText text(operation);
        EXPECT_EQ(text.whole(), serialized(operation));
        EXPECT_EQ(text.whole().size(), compactJsonSize(operation));
        EXPECT_EQ(text.id(), operation.id);
        EXPECT_EQ(text.hasValue(), operation.value.has_value());
        EXPECT_EQ(text.value(), operation.value ? json::write(toJson(*operation.value)) : "");
    }
}

// Where a text lives: the same block when a history took it from the one it grew from.
const char* addressOf(const NormalizedHistory& history, std::string_view id) {
    for (const OperationText& text : *history.operationTexts()) {
        if (text.id() == id) {
            return text.whole().data();
        }
    }
    return nullptr;
}

void expectSerializersTexts(const NormalizedHistory& history) {
    const std::shared_ptr<const OperationTexts> texts = history.operationTexts();
    ASSERT_EQ(texts->size(), history.operations().size());
    for (std::size_t i = 0; i < texts->size(); ++i) {
        EXPECT_EQ((*texts)[i].whole(), serialized(history.operations()[i]));
    }
}

TEST(OperationText, AHistoryTakesTheTextsOfWhatItSharesWithTheOneItGrewFrom) {
    const NormalizedHistory base = history({version(1, 100), version(2, 200, {}, awkwardContent()),
                                            version(3, 300), tombstone(4, 300, {3})})
                                       .normalized();
    expectSerializersTexts(base);

    // A new version of login 100 supersedes operation 1: its text loses the content.
    PasswordEntry changed = base.entries().front();
    changed.notes = "changed";
    const NormalizedHistory saved = base.savingLogin(changed);
    expectSerializersTexts(saved);
    EXPECT_EQ(addressOf(saved, id(2)), addressOf(base, id(2)));
    EXPECT_EQ(addressOf(saved, id(4)), addressOf(base, id(4)));
    EXPECT_NE(addressOf(saved, id(1)), addressOf(base, id(1)));

    // Histories never written in between: the texts still come from the last one written.
    std::vector<PasswordEntry> logins = saved.entries();
    PasswordEntry added;
    added.title = "Added";
    added.password = "pw";
    logins.push_back(added);
    const NormalizedHistory grown =
        saved.reconciling(logins).merging(history({version(9, 900)}).normalized());
    expectSerializersTexts(grown);
    EXPECT_EQ(addressOf(grown, id(2)), addressOf(base, id(2)));

    // A merge that takes content back from the other side writes that operation again.
    const NormalizedHistory stripped =
        history({version(1, 100), version(5, 100, {1})}).normalized();
    const NormalizedHistory full = history({version(1, 100)}).normalized();
    expectSerializersTexts(full);
    expectSerializersTexts(full.merging(stripped));
}

TEST(OperationText, ThreadsAskingAtOnceGetTheSameTexts) {
    const NormalizedHistory base =
        history({version(1, 100), version(2, 200), version(3, 300)}).normalized();
    PasswordEntry added;
    added.title = "New";
    added.password = "pw";
    const NormalizedHistory grown = base.savingLogin(added);
    std::vector<std::shared_ptr<const OperationTexts>> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] { seen[i] = (i % 2 == 0 ? grown : base).operationTexts(); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], (i % 2 == 0 ? grown : base).operationTexts());
    }
    expectSerializersTexts(grown);
}

} // namespace
