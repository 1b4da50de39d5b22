/*
 * Tests VaultPayload: its defaults, its JSON form through toJson, and readVaultPayload, including
 * an absent or null history and the errors for bad input.
 */
#include "vault/VaultPayload.h"

#include "history/SyncDocument.h"
#include "records/Json.h"
#include "records/VaultError.h"

#include <gtest/gtest.h>

using namespace pellmora;

namespace {

TEST(VaultPayload, DefaultsAreAPersonalPayloadOfVersionOne) {
    const VaultPayload payload;
    EXPECT_EQ(payload.kind, "personal-passwords");
    EXPECT_EQ(payload.version, 1);
    EXPECT_FALSE(payload.sync);
}

TEST(VaultPayload, LeavesOutAnAbsentHistory) {
    VaultPayload payload;
    payload.entries.push_back(PasswordEntry("A", "Mail", "", "pw", "", "", ""));
    // An absent history leaves out the sync member entirely rather than writing null.
    EXPECT_EQ(json::write(toJson(payload)),
              R"({"kind":"personal-passwords","version":1,"entries":[{"id":"A","title":"Mail",)"
              R"("username":"","password":"pw","url":"","notes":"","category":""}]})");
}

TEST(VaultPayload, RoundTripsWithAndWithoutHistory) {
    VaultPayload payload;
    payload.kind = "company-passwords";
    payload.entries.push_back(PasswordEntry("A", "Mail", "me", "pw", "u", "n", "c"));
    EXPECT_EQ(readVaultPayload(toJson(payload)), payload);

    // The second round trip passes through text, so the history must survive serialising and
    // parsing.
    payload.sync = NormalizedHistory().reconciling(payload.entries).document();
    const VaultPayload read = readVaultPayload(json::parse(json::write(toJson(payload))));
    EXPECT_EQ(read, payload);
    EXPECT_EQ(read.sync->operations.size(), 1u);
}

TEST(VaultPayload, ReadsANullHistoryAsAbsent) {
    // A null sync member reads as absent, and kind and version are taken as written.
    const VaultPayload payload =
        readVaultPayload(json::parse(R"({"kind":"k","version":2,"entries":[],"sync":null})"));
    EXPECT_FALSE(payload.sync);
    EXPECT_EQ(payload.kind, "k");
    EXPECT_EQ(payload.version, 2);
}

TEST(VaultPayload, FailsOnAMissingMemberOrAnInvalidLogin) {
    // A missing kind, version or entries, entries that are an object, a version given as a string,
    // or an incomplete sync member each throw JsonError.
    for (const char* text :
         {R"({"version":1,"entries":[]})", R"({"kind":"k","entries":[]})",
          R"({"kind":"k","version":1})", R"({"kind":"k","version":1,"entries":{}})",
          R"({"kind":"k","version":"1","entries":[]})",
          R"({"kind":"k","version":1,"entries":[],"sync":{"format":"PellmoraSync"}})"}) {
        EXPECT_THROW(readVaultPayload(json::parse(text)), json::JsonError) << text;
    }
    // A 2,049-character password is valid JSON, but the login check rejects it as a VaultError
    // instead of a JsonError.
    const std::string oversized =
        R"({"kind":"k","version":1,"entries":[{"title":"a","password":")" + std::string(2049, 'p') +
        R"("}]})";
    try {
        readVaultPayload(json::parse(oversized));
        FAIL() << "an oversized password was read";
    } catch (const VaultError& error) {
        EXPECT_EQ(error.message,
                  "Enter a title and password, and keep fields within their length limits.");
    }
}

} // namespace
