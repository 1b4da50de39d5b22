/*
 * Tests the encrypted vault envelope and its sealing and opening, using fixed test keys. Validate
 * and decode must refuse each envelope parameter one step past its limit, and encode must write
 * the members in a fixed order. Seal must refuse bad input in a fixed order, and open must tell a
 * failed authentication apart from refused contents and from stored logins that disagree with the
 * sync history. The last group checks that HistoryEnvelope's piecewise writing yields a file the
 * reader decodes and decrypts to exactly the whole-tree JSON payload, and that it refuses
 * oversized or wrongly keyed input first. Failures are compared by VaultError message through
 * vaultFailureOf, where "" means nothing was thrown.
 */
#include "vault/VaultCrypto.h"

#include "RealisticHistory.h"
#include "crypto/AesGcm.h"
#include "history/SyncDocument.h"
#include "records/Json.h"
#include "support/TinyValues.h"
#include "vault/PayloadText.h"
#include "vault/VaultFixtures.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Expected messages: damaged comes from the envelope checks, wrongPassphrase from any failure to
// authenticate or read the decrypted text, and unsupportedContents from readable JSON whose
// contents are refused.
const std::string damaged = "Unsupported or damaged encrypted vault.";
const std::string wrongPassphrase =
    "The passphrase is incorrect or the vault has been changed or damaged.";
const std::string unsupportedContents = "Unsupported vault contents.";

// Seals with the fixed 32-byte test key and salt, so every vault made here opens with testKey().
EncryptedVault sealed(const std::vector<PasswordEntry>& logins,
                      const std::optional<SyncDocument>& sync = std::nullopt) {
    return VaultCrypto::seal(logins, testKey(), testSalt(), sync);
}

// A payload sealed under the vault label exactly as written, bypassing seal's checks.
EncryptedVault sealedText(std::string_view payloadJson,
                          std::string_view label = VaultCrypto::context()) {
    // Format, version, kdf and iterations keep their defaults, so only the payload and label
    // decide how open answers.
    EncryptedVault vault;
    vault.salt = testSalt();
    // A fixed 12-byte iv meets validate's length, and nothing in sealedText checks the payload, so
    // tests can hand open text that seal would refuse.
    vault.iv = Bytes(12, 3);
    // The label goes in as associated data; sealing under any label other than the vault's own
    // makes authentication fail when opened.
    vault.ciphertext =
        crypto::aesGcmSeal(testKey(), vault.iv, asBytes(payloadJson), asBytes(label));
    return vault;
}

// Each change starts from a freshly sealed vault and moves one parameter one step outside its
// accepted value, so a refusal can only come from that parameter. The accepted values are exactly
// 600,000 iterations, a 32-byte salt, a 12-byte iv and 16 to 20,971,536 bytes of ciphertext.
TEST(Envelope, ValidateChecksEveryParameterAtItsBoundary) {
    const std::pair<const char*, std::function<void(EncryptedVault&)>> refused[] = {
        {"other format",
         [](EncryptedVault& v) {
             v.format = "TrevanyPersonalBackupX";
         }},
        {"company format",
         [](EncryptedVault& v) {
             v.format = companyBackupFormat;
         }},
        {"version 2",
         [](EncryptedVault& v) {
             v.version = 2;
         }},
        {"other kdf",
         [](EncryptedVault& v) {
             v.kdf = "PBKDF2-SHA512";
         }},
        {"600,001 iterations",
         [](EncryptedVault& v) {
             v.iterations = 600001;
         }},
        {"599,999 iterations",
         [](EncryptedVault& v) {
             v.iterations = 599999;
         }},
        {"31-byte salt",
         [](EncryptedVault& v) {
             v.salt.pop_back();
         }},
        {"33-byte salt",
         [](EncryptedVault& v) {
             v.salt.push_back(0);
         }},
        {"11-byte iv",
         [](EncryptedVault& v) {
             v.iv.pop_back();
         }},
        {"13-byte iv",
         [](EncryptedVault& v) {
             v.iv.push_back(0);
         }},
        {"15-byte ciphertext",
         [](EncryptedVault& v) {
             v.ciphertext.assign(15, 0);
         }},
        {"ciphertext beyond 20 MiB and the tag",
         [](EncryptedVault& v) {
             // 20 MiB is 20,971,520 bytes; with the 16-byte tag that makes 20,971,536, and this is
             // one byte more.
             v.ciphertext.assign(20'971'537, 0);
         }},
    };
    for (const auto& [name, change] : refused) {
        EncryptedVault vault = sealed(someLogins(1));
        change(vault);
        EXPECT_EQ(vaultFailureOf([&] { vault.validate(); }), damaged) << name;
    }

    // The company format passes only when validate is told to allow it.
    EncryptedVault company = sealed(someLogins(1));
    company.format = companyBackupFormat;
    EXPECT_EQ(vaultFailureOf([&] { company.validate(true); }), "");

    EncryptedVault largest = sealed(someLogins(1));
    // 20,971,536 bytes, the 20 MiB payload plus the tag, is the largest accepted length.
    largest.ciphertext.assign(20'971'536, 0);
    EXPECT_EQ(vaultFailureOf([&] { largest.validate(); }), "");

    // Sixteen bytes is a bare tag over an empty payload: validate lets it through, and open
    // reports the failed authentication as a wrong passphrase.
    EncryptedVault tagOnly = sealed(someLogins(1));
    tagOnly.ciphertext.assign(16, 0);
    EXPECT_EQ(vaultFailureOf([&] { tagOnly.validate(); }), "");
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(tagOnly, testKey()); }), wrongPassphrase);
}

// The expected output also shows the defaults of an EncryptedVault: the personal format, version
// 1, PBKDF2-SHA256 and 600,000 iterations, with byte fields as padded standard base64.
TEST(Envelope, JsonFormHasSevenMembersInOrder) {
    EncryptedVault vault;
    vault.salt = Bytes(32, 0);
    vault.iv = Bytes(12, 0);
    vault.ciphertext = {0xFB, 0xFF};
    EXPECT_EQ(VaultCrypto::encode(vault),
              R"({"format":"TrevanyPersonalBackup","version":1,"kdf":"PBKDF2-SHA256",)"
              R"("iterations":600000,"salt":"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",)"
              R"("iv":"AAAAAAAAAAAAAAAA","ciphertext":"+/8="})");
}

TEST(Envelope, DecodeReadsValidatesAndLimitsItsInput) {
    const EncryptedVault original = sealed(someLogins(2));
    const std::string text = VaultCrypto::encode(original);
    EXPECT_EQ(VaultCrypto::decode(asBytes(text)), original);
    EXPECT_EQ(VaultCrypto::open(VaultCrypto::decode(asBytes(text)), testKey()), someLogins(2));

    // Trailing spaces are still valid JSON, so text padded to exactly inputLimit bytes decodes,
    // and one more byte is refused by size.
    std::string padded = text + std::string(VaultCrypto::inputLimit - text.size(), ' ');
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::decode(asBytes(padded)); }), "");
    padded.push_back(' ');
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::decode(asBytes(padded)); }),
              "Encrypted file is too large.");
    // Refused before parsing: the same size of garbage gets the same answer.
    const std::string garbage(VaultCrypto::inputLimit + 1, '{');
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::decode(asBytes(garbage)); }),
              "Encrypted file is too large.");

    // Text that is not JSON, lacks members, has a member of the wrong type, is cut short, or holds
    // a salt that is not base64 fails as JsonError rather than VaultError.
    for (const std::string& bad :
         {std::string("not json"), std::string("{}"), std::string(R"({"format":1})"),
          text.substr(0, text.size() - 1),
          json::write(boost::json::object{{"format", "TrevanyPersonalBackup"},
                                          {"version", 1},
                                          {"kdf", "PBKDF2-SHA256"},
                                          {"iterations", 600000},
                                          {"salt", "not base64!"},
                                          {"iv", ""},
                                          {"ciphertext", ""}})}) {
        EXPECT_THROW(VaultCrypto::decode(asBytes(bad)), json::JsonError) << bad;
    }

    // Decode validates what it reads, so a company file passes only with the second argument set
    // to true.
    EncryptedVault company = sealed(someLogins(1));
    company.format = companyBackupFormat;
    const std::string companyText = VaultCrypto::encode(company);
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::decode(asBytes(companyText)); }), damaged);
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::decode(asBytes(companyText), true); }), "");
}

// Two seals of the same logins differ in iv and ciphertext yet open to equal logins, and the given
// salt is stored unchanged.
TEST(Sealing, UsesAFreshNonceEveryTime) {
    const EncryptedVault first = sealed(someLogins(3));
    const EncryptedVault second = sealed(someLogins(3));
    EXPECT_NE(first.iv, second.iv);
    EXPECT_NE(first.ciphertext, second.ciphertext);
    EXPECT_EQ(first.salt, testSalt());
    EXPECT_EQ(first.format, "TrevanyPersonalBackup");
    EXPECT_EQ(first.iterations, 600000);
    EXPECT_EQ(VaultCrypto::open(first, testKey()), VaultCrypto::open(second, testKey()));
}

TEST(Sealing, RefusesInTheWrittenOrder) {
    const std::string tooMany = "A vault supports at most 5,000 passwords.";
    // The login count is checked first: 5,001 logins are refused as too many even when the key is
    // also the wrong length.
    EXPECT_EQ(vaultFailureOf([&] { sealed(someLogins(5001)); }), tooMany);
    EXPECT_EQ(vaultFailureOf([&] {
                  VaultCrypto::seal(someLogins(5001), Bytes(31, 0), testSalt(), std::nullopt);
              }),
              tooMany);
    // A wrong key or salt is refused before sealing: a file with another salt could never
    // be opened again.
    const std::tuple<Bytes, Bytes, std::string> parameters[] = {
        {Bytes(31, 0), testSalt(), "Invalid vault key."},
        {Bytes(33, 0), testSalt(), "Invalid vault key."},
        {Bytes(), testSalt(), "Invalid vault key."},
        {Bytes(31, 0), Bytes(31, 0), "Invalid vault key."},
        {testKey(), Bytes(31, 0), damaged},
        {testKey(), Bytes(33, 0), damaged},
        {testKey(), Bytes(), damaged},
    };
    for (const auto& [key, salt, message] : parameters) {
        EXPECT_EQ(
            vaultFailureOf([&] { VaultCrypto::seal(someLogins(1), key, salt, std::nullopt); }),
            message)
            << key.size() << " " << salt.size();
        // sealWith with the company kind, context and format refuses the same inputs with the same
        // messages.
        EXPECT_EQ(vaultFailureOf([&] {
                      VaultCrypto::sealWith(someLogins(1), nullptr, key, salt,
                                            {VaultCrypto::companyKind,
                                             VaultCrypto::desktopCompanyContext(),
                                             companyBackupFormat});
                  }),
                  message)
            << key.size() << " " << salt.size();
    }
    std::vector<PasswordEntry> logins = someLogins(3);
    // An empty title fails the per-login field check.
    logins[1].title.clear();
    EXPECT_EQ(vaultFailureOf([&] { sealed(logins); }),
              "Enter a title and password, and keep fields within their length limits.");

    // Exactly 5,000 logins is still accepted.
    const EncryptedVault largest = sealed(someLogins(5000));
    EXPECT_EQ(VaultCrypto::open(largest, testKey()).size(), 5000u);
}

// Logins whose payload JSON is exactly `size` bytes: full logins and one filler.
std::vector<PasswordEntry> loginsOfPayloadSize(std::size_t size) {
    // Measures a serialised payload without history, the same form that seal's 20 MiB check
    // counts.
    const auto payloadSize = [](const std::vector<PasswordEntry>& logins) {
        return json::write(payloadToJson(VaultCrypto::personalKind, 1, logins, nullptr)).size();
    };
    PasswordEntry full("F000000", "Title", std::string(256, 'u'), std::string(2048, 'p'),
                       std::string(500, 'w'), std::string(5000, 'n'), "c");
    PasswordEntry filler("G", "Title", "", "p", "", "", "");
    // The difference between two full logins and one gives the bytes each extra full login adds,
    // separator included.
    const std::size_t fullSize = payloadSize({full, full}) - payloadSize({full});
    const std::size_t fillerSize = payloadSize({filler});
    // Fits as many full logins as leave room for the filler; the remainder, smaller than one full
    // login, then goes into the filler's notes.
    const std::size_t count = (size - fillerSize) / fullSize;
    std::vector<PasswordEntry> logins(count, full);
    for (std::size_t i = 0; i < count; ++i) {
        // Ids must differ, and "F" followed by 100000 + i keeps them all seven characters long
        // like the template's id while i stays below 900,000, so every full login still adds
        // exactly fullSize bytes.
        logins[i].id = "F" + std::to_string(100000 + i);
    }
    logins.push_back(filler);
    // Each 'n' is written unescaped as one byte, so this padding brings the payload to exactly
    // `size`.
    logins.back().notes.assign(size - payloadSize(logins), 'n');
    return logins;
}

TEST(Sealing, PayloadLimitIsExactlyTwentyMebibytes) {
    std::vector<PasswordEntry> logins = loginsOfPayloadSize(VaultCrypto::maximum);
    const EncryptedVault largest = sealed(logins);
    // The ciphertext is the payload plus the 16-byte tag.
    EXPECT_EQ(largest.ciphertext.size(), VaultCrypto::maximum + VaultCrypto::tagLength);
    EXPECT_EQ(VaultCrypto::open(largest, testKey()).size(), logins.size());

    // One more byte of notes takes the payload past the limit.
    logins.back().notes.push_back('n');
    EXPECT_EQ(vaultFailureOf([&] { sealed(logins); }), "Vault exceeds 20 MB.");
}

TEST(Opening, RefusesWrongKeysLabelsAndContents) {
    const EncryptedVault vault = sealed(someLogins(2));
    // A key of the right length but the wrong value fails authentication, while a 16-byte key is
    // refused by its length before any decryption.
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(vault, testKey(0x43)); }), wrongPassphrase);
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(vault, Bytes(16, 0)); }),
              "Invalid vault key.");

    const std::string twoLogins =
        json::write(payloadToJson("personal-passwords", 1, someLogins(2), nullptr));
    // The same text opens under the vault's own label but fails under the desktop personal label.
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(sealedText(twoLogins), testKey()); }), "");
    EXPECT_EQ(vaultFailureOf([&] {
                  VaultCrypto::open(sealedText(twoLogins, VaultCrypto::desktopPersonalContext()),
                                    testKey());
              }),
              wrongPassphrase);

    std::vector<PasswordEntry> repeated = someLogins(2);
    repeated[1].id = repeated[0].id;
    // Repeated ids, another kind, version 2 and more than 5,000 logins are readable JSON whose
    // contents are refused. A login without an id, a payload without entries and text that is not
    // JSON get the same answer as a failed decryption.
    const std::pair<std::string, std::string> contents[] = {
        {json::write(payloadToJson("personal-passwords", 1, repeated, nullptr)),
         unsupportedContents},
        {json::write(payloadToJson("company-passwords", 1, someLogins(1), nullptr)),
         unsupportedContents},
        {json::write(payloadToJson("personal-passwords", 2, someLogins(1), nullptr)),
         unsupportedContents},
        {json::write(payloadToJson("personal-passwords", 1, someLogins(5001), nullptr)),
         unsupportedContents},
        {R"({"kind":"personal-passwords","version":1,"entries":[{"title":"a","password":""}]})",
         wrongPassphrase},
        {R"({"kind":"personal-passwords","version":1})", wrongPassphrase},
        {"not json", wrongPassphrase},
        // An unknown member of tiny values is ignored within the JSON budget; over it, and
        // with a repeated member name, the text is refused as any text that is no JSON.
        {withTinyValues(twoLogins, 1 << 20), ""},
        {withTinyValues(twoLogins, 4 << 20), wrongPassphrase},
        {R"({"kind":"personal-passwords","version":1,"entries":[],"entries":[]})", wrongPassphrase},
        {R"({"kind":"personal-passwords","version":1,"entries":[],"sync":{"format":"x"}})",
         wrongPassphrase},
    };
    for (const auto& [payload, message] : contents) {
        EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(sealedText(payload), testKey()); }),
                  message)
            << payload.substr(0, 120);
    }

    // Open validates without allowing the company format.
    EncryptedVault company = vault;
    company.format = companyBackupFormat;
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(company, testKey()); }), damaged);
}

TEST(Opening, ComparesTheStoredLoginsWithTheHistory) {
    // The history's visible entries are the logins the stored ones are compared with.
    const NormalizedHistory history = NormalizedHistory().reconciling(someLogins(3));
    std::vector<PasswordEntry> visible = history.entries();

    std::vector<PasswordEntry> reordered = {visible[2], visible[0], visible[1]};
    const VaultPayload opened = VaultCrypto::openPayload(sealed(reordered, history), testKey());
    // Open keeps the stored order rather than the history's, yet accepts it, so the comparison
    // does not depend on order.
    EXPECT_EQ(opened.entries, reordered); // stored order kept
    EXPECT_EQ(opened.sync, history);

    const std::string mismatch = "Vault entries and sync history do not match.";
    // A missing login, a changed field and a changed id each differ from the history's visible
    // entries.
    std::vector<PasswordEntry> missing = {visible[0], visible[1]};
    std::vector<PasswordEntry> changed = visible;
    changed[1].notes = "edited without the history";
    std::vector<PasswordEntry> renamed = visible;
    renamed[0].id = "another id";
    for (const auto& stored : {missing, changed, renamed}) {
        EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(sealed(stored, history), testKey()); }),
                  mismatch);
    }

    SyncDocument invalid = history;
    // An invalid history is refused with its own message rather than the mismatch message.
    invalid.version = 7;
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::open(sealed(visible, invalid), testKey()); }),
              "Invalid or incomplete personal sync history.");
}

TEST(Opening, NormalisesTheStoredHistory) {
    const NormalizedHistory history = NormalizedHistory().reconciling(someLogins(2));
    SyncDocument reversed = history.document();
    // Reversing the operations writes the history out of order; open returns it in normalised form
    // instead of as stored.
    std::reverse(reversed.operations.begin(), reversed.operations.end());
    const VaultPayload opened =
        VaultCrypto::openPayload(sealed(history.entries(), reversed), testKey());
    EXPECT_EQ(opened.sync, reversed.normalized());
}

// --- sealing while the file is written ---------------------------------------------------

// The envelope the save writes, in the pieces it writes it.
std::string writtenEnvelope(const NormalizedHistory& history, ByteView key = testKey(),
                            ByteView salt = testSalt()) {
    // Collects what the writer emits into memory, so the test sees the exact bytes of the file.
    const VaultCrypto::HistoryEnvelope envelope(history, key, salt);
    crypto::CollectingSink file;
    envelope.writeTo(file);
    return std::string(asText(file.bytes));
}

// The payload as the writer before streamed saves wrote it: the whole JSON tree, serialised.
std::string previousWritersPayload(const NormalizedHistory& history) {
    // The reference that the piecewise writer must match byte for byte.
    return json::write(
        payloadToJson(VaultCrypto::personalKind, 1, history.entries(), &history.document()));
}

std::string decryptedPayload(const EncryptedVault& envelope) {
    // Decrypts directly with the vault's label, skipping open's payload checks, so the raw payload
    // text can be compared.
    const crypto::SecretBytes text = crypto::aesGcmOpen(testKey(), envelope.iv, envelope.ciphertext,
                                                        asBytes(VaultCrypto::context()));
    return std::string(asText(text));
}

// Histories with every kind of operation and content: conflicting versions (shown under their
// own ids), a tombstone, text that JSON escapes, and a large realistic vault grown by a save
// (whose texts mostly come from before the save).
std::vector<std::pair<std::string, NormalizedHistory>> historiesToSeal() {
    // The title and password carry a quote, a backslash, a tab, a slash and a control byte, and
    // the notes add a newline, DEL and multi-byte UTF-8, so every kind of escaping is exercised.
    PasswordEntry awkward = login("A", "Quote \" backslash \\ tab\t slash /", "p\"w\x01");
    awkward.notes = "line\nbreak \x7F \xC3\xA9 \xF0\x9F\x94\x91";
    const NormalizedHistory base = NormalizedHistory().reconciling({awkward, login("B", "Two")});
    PasswordEntry mine = base.entries()[1];
    mine.notes = "mine";
    PasswordEntry theirs = base.entries()[1];
    theirs.notes = "theirs";
    // Two conflicting edits of the same login are merged, then reconciling with no logins deletes
    // everything.
    const NormalizedHistory conflicted =
        base.savingLogin(mine).merging(base.savingLogin(theirs)).reconciling({});
    NormalizedHistory large = makeRealisticHistory(4000, 10);
    large.operationTexts(); // written once, as by an earlier save
    PasswordEntry edited = large.entries()[17];
    edited.password = "changed";
    return {{"empty", NormalizedHistory()},
            {"escapes", base},
            {"conflict and tombstone", base.savingLogin(mine).merging(base.savingLogin(theirs))},
            {"everything deleted", conflicted},
            {"a save in a large vault", large.savingLogin(edited)}};
}

TEST(SealingWhileWriting, WritesWhatTheReaderOpensWithThePreviousWritersPayload) {
    for (const auto& [what, history] : historiesToSeal()) {
        // Re-encoding the decoded envelope must give the written file, so the writer uses the
        // envelope's own member order and encoding.
        const std::string file = writtenEnvelope(history);
        const EncryptedVault envelope = VaultCrypto::decode(asBytes(file));
        EXPECT_EQ(file, VaultCrypto::encode(envelope)) << what; // the envelope's own form
        EXPECT_EQ(decryptedPayload(envelope), previousWritersPayload(history)) << what;
        // The length the 20 MB check counts, added up from the pieces' lengths.
        EXPECT_EQ(PayloadText(history).size(), previousWritersPayload(history).size()) << what;
        const VaultCrypto::OpenedVault opened = VaultCrypto::openVault(envelope, testKey());
        EXPECT_EQ(opened.entries, history.entries()) << what;
        EXPECT_EQ(opened.history, history) << what;
        // The sealing that keeps the envelope in memory writes the same payload.
        EXPECT_EQ(
            decryptedPayload(VaultCrypto::sealHistory(history, testKey(), testSalt()).envelope),
            previousWritersPayload(history))
            << what;
    }
}

TEST(SealingWhileWriting, RefusesBeforeWritingAByte) {
    const NormalizedHistory history = NormalizedHistory().reconciling(someLogins(2));
    // A bad key and a bad salt are both refused while the envelope is built, so writtenEnvelope
    // never reaches writeTo.
    EXPECT_EQ(vaultFailureOf([&] { writtenEnvelope(history, Bytes(31, 0)); }),
              "Invalid vault key.");
    EXPECT_EQ(vaultFailureOf([&] { writtenEnvelope(history, testKey(), Bytes(31, 0)); }), damaged);

    // A history within its own 20 MiB whose logins, listed beside it, pass the payload's.
    std::vector<PasswordEntry> logins = someLogins(2100);
    // 2,100 notes of 5,000 bytes make 10,500,000 bytes, within 20 MiB for the history alone;
    // written again beside it in the entries they make 21,000,000, past 20,971,520.
    for (PasswordEntry& entry : logins) {
        entry.notes.assign(5000, 'n');
    }
    const NormalizedHistory large = NormalizedHistory().reconciling(logins);
    // The constructor itself refuses, before any writing.
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::HistoryEnvelope(large, testKey(), testSalt()); }),
              "Vault exceeds 20 MB.");
    EXPECT_EQ(vaultFailureOf([&] { VaultCrypto::sealHistory(large, testKey(), testSalt()); }),
              "Vault exceeds 20 MB.");
}

} // namespace
