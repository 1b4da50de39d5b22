/*
 * Tests storing the single paired desktop in a keychain item under the pairing service name and
 * SyncPeerKeychain::account. Save writes the peer's JSON with a proof member computed from the
 * peer and the vault key. Load returns the peer only when that proof matches and the peer is still
 * valid; otherwise it throws and leaves the item where it is. Every keychain failure names its
 * numeric status. A self-check runs add, read, update and removal on a separate probe item and
 * reports the step that failed, without leaving the probe behind or touching the pairing.
 */
#include "sync/SyncPeerKeychain.h"

#include "platform/KeychainNames.h"
#include "records/Json.h"
#include "records/VaultError.h"
#include "support/Failures.h"
#include "support/PeerSample.h"
#include "sync/PairingProof.h"

#include <functional>
#include <gtest/gtest.h>

using namespace pellmora;
using pellmora::testing::failureOf;
using pellmora::testing::samplePeer;
using pellmora::testing::sampleVaultKey;

namespace {

const Bytes vaultKey = sampleVaultKey();

// Writes raw text as the pairing item, bypassing save, so tests can plant items with no proof, a
// wrong proof or no JSON at all.
void store(Keychain& keychain, std::string_view text) {
    const ByteView bytes = asBytes(text);
    ASSERT_EQ(keychain.add({KeychainNames::pairing(),
                            SyncPeerKeychain::account,
                            Bytes(bytes.begin(), bytes.end()),
                            {}}),
              KeychainStatus::success);
}

TEST(SyncPeerKeychain, NamesItsItemFromTheBuildSettings) {
    // The probe service name ends with the id in uppercase, although it was given in lowercase.
    EXPECT_EQ(KeychainNames::pairing(), "org.pellmora.personal-sync.org.pellmora.PellmoraMac");
    const QUuid id = QUuid::fromString(QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f"));
    EXPECT_EQ(KeychainNames::probe(id),
              "org.pellmora.keychain-check.6F1C2D3E-4A5B-4C6D-8E7F-9A0B1C2D3E4F");
}

TEST(SyncPeerKeychain, SavesLoadsReplacesAndRemovesThePairing) {
    MemoryKeychain keychain;
    // With no item stored, load returns std::nullopt rather than throwing.
    EXPECT_EQ(SyncPeerKeychain::load(keychain, vaultKey), std::nullopt);
    EXPECT_NO_THROW(SyncPeerKeychain::remove(keychain)); // nothing stored: still fine

    SyncPeerKeychain::save(keychain, samplePeer(0x01), vaultKey);
    // A second save replaces the first item instead of failing on the existing one.
    SyncPeerKeychain::save(keychain, samplePeer(0x02), vaultKey);
    EXPECT_EQ(SyncPeerKeychain::load(keychain, vaultKey), samplePeer(0x02));

    SyncPeerKeychain::remove(keychain);
    EXPECT_FALSE(keychain.contains(KeychainNames::pairing(), SyncPeerKeychain::account));
}

// Returns the stored item's bytes as text, or an empty string when there is no item.
std::string storedText(Keychain& keychain) {
    const KeychainResult<KeychainItem> read =
        keychain.copyMatching(KeychainNames::pairing(), SyncPeerKeychain::account);
    EXPECT_EQ(read.status, KeychainStatus::success);
    return read.value ? std::string(asText(read.value->data)) : std::string();
}

TEST(SyncPeerKeychain, StoresThePeersFormWithItsProofAfterIt) {
    MemoryKeychain keychain;
    const SyncPeer peer = samplePeer(0x01);
    SyncPeerKeychain::save(keychain, peer, vaultKey);
    const std::string form = json::write(toJson(peer));
    // The stored text is the peer's JSON with its closing brace replaced by a proof member, so the
    // proof comes last.
    EXPECT_EQ(storedText(keychain), form.substr(0, form.size() - 1) + ",\"proof\":\"" +
                                        PairingProof::of(peer, vaultKey) + "\"}");
    // Readers of the plain form still read it.
    EXPECT_EQ(readSyncPeer(json::parse(storedText(keychain))), peer);
}

TEST(SyncPeerKeychain, IgnoresEveryItemThisVaultDidNotWrite) {
    const SyncPeer peer = samplePeer();
    const std::string form = json::write(toJson(peer));
    const std::string proof = PairingProof::of(peer, vaultKey);
    auto withProof = [&](const std::string& text, const std::string& member) {
        return text.substr(0, text.size() - 1) + ",\"proof\":" + member + "}";
    };
    // A valid proof over a text whose host was changed afterwards, so the proof no longer matches
    // the content.
    std::string tamperedHost = withProof(form, "\"" + proof + "\"");
    tamperedHost.replace(tamperedHost.find("192.168.1.20"), 12, "192.168.1.66");
    struct Case {
        const char* what;
        std::string text;
    };
    for (const Case& c : {
             Case{"written before pairings carried a proof", form},
             Case{"another vault's",
                  withProof(form, "\"" + PairingProof::of(peer, sampleVaultKey(0x12)) + "\"")},
             Case{"a changed host", tamperedHost},
             Case{"a proof that is no string", withProof(form, "1")},
             Case{"a null proof", withProof(form, "null")},
             Case{"not the stored form", withProof("{\"host\":\"10.0.0.2\"}", "\"" + proof + "\"")},
             Case{"no JSON", "not json"},
         }) {
        MemoryKeychain keychain;
        store(keychain, c.text);
        // Every case fails with one message and with the Unverified type, whether the proof is
        // missing, from another vault or of the wrong type, or the text is not the stored form.
        EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, vaultKey); }),
                  "The saved pairing could not be verified and was ignored. Pair the desktop "
                  "again.")
            << c.what;
        EXPECT_THROW(SyncPeerKeychain::load(keychain, vaultKey), SyncPeerKeychain::Unverified);
        // Left where it is: a new pairing replaces it, a disconnect removes it.
        EXPECT_TRUE(keychain.contains(KeychainNames::pairing(), SyncPeerKeychain::account));
    }
}

TEST(SyncPeerKeychain, RefusesProvenPairingsThatAreNoLongerValid) {
    // Builds the sample peer with one member changed.
    auto changed = [](const std::function<void(SyncPeer&)>& change) {
        SyncPeer peer = samplePeer();
        change(peer);
        return peer;
    };
    for (const SyncPeer& peer : {
             changed([](SyncPeer& p) { p.host = "8.8.8.8"; }),
             changed([](SyncPeer& p) { p.port = 80; }),
             changed([](SyncPeer& p) { p.peerID = "6F1C2D3E-4A5B-4C6D-8E7F-9A0B1C2D3E4F"; }),
             changed([](SyncPeer& p) { p.key.resize(16); }),
         }) {
        MemoryKeychain keychain;
        SyncPeerKeychain::save(keychain, peer, vaultKey);
        // Proven but invalid pairings give a different message from unverified ones, and the item
        // also stays.
        EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, vaultKey); }),
                  "Invalid saved pairing.")
            << peer.host << ":" << peer.port;
        EXPECT_TRUE(keychain.contains(KeychainNames::pairing(), SyncPeerKeychain::account));
    }

    MemoryKeychain unnamed; // any name is fine, also none
    SyncPeerKeychain::save(unnamed, changed([](SyncPeer& p) { p.name.clear(); }), vaultKey);
    EXPECT_EQ(SyncPeerKeychain::load(unnamed, vaultKey)->name, "");
}

TEST(SyncPeerKeychain, PutsTheRefusedStatusInEveryMessage) {
    MemoryKeychain keychain;
    // From here on, every call fails with the authFailed status.
    keychain.failWith(KeychainStatus::authFailed);
    // Load, save, remove and the self-check each carry the numeric status in their message.
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::load(keychain, vaultKey); }),
              "Paired-device storage is unavailable (keyring -25293).");
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::save(keychain, samplePeer(), vaultKey); }),
              "Could not protect this device pairing in keyring (-25293).");
    EXPECT_EQ(failureOf([&] { SyncPeerKeychain::remove(keychain); }),
              "Could not remove the saved pairing (keyring -25293).");
    EXPECT_EQ(SyncPeerKeychain::checkStorageAccessLine(keychain),
              "KTX protected Keychain check: Keychain check add failed (-25293).");
}

// A keychain that answers one chosen kind of call with a status of its own, and counts the
// items left behind.
class FaultyKeychain final : public Keychain {
public:
    // none never matches any call, so nothing fails.
    enum class Call { add, copy, update, remove, none };

    FaultyKeychain(Call failing, int status, int after = 0)
        : failing_(failing)
        , status_(status)
        , after_(after) {}

    // Records the service of each added item, even when the add fails, so probeLeft can look for
    // the probe afterwards.
    int add(const KeychainItem& item) override {
        probe_ = item.service;
        return fails(Call::add) ? status_ : inner_.add(item);
    }
    KeychainResult<KeychainItem> copyMatching(const QString& service,
                                              const QString& account) override {
        return fails(Call::copy) ? KeychainResult<KeychainItem>{status_, std::nullopt}
                                 : inner_.copyMatching(service, account);
    }
    int update(const QString& service, const QString& account, const Bytes& data) override {
        return fails(Call::update) ? status_ : inner_.update(service, account, data);
    }
    int remove(const QString& service, const QString& account) override {
        return fails(Call::remove) ? status_ : inner_.remove(service, account);
    }
    // True when an item under the last added service and the pairing account is still in the inner
    // keychain.
    bool probeLeft() const { return inner_.contains(probe_, SyncPeerKeychain::account); }

private:
    // Only the chosen call fails, and only after `after_` earlier calls of its kind.
    bool fails(Call call) { return call == failing_ && seen_++ == after_; }

    // Holds the items of every call that does not fail.
    MemoryKeychain inner_;
    Call failing_;
    int status_;
    int after_;
    // Counts only calls of the failing kind, since the comparison short-circuits; the (after_+1)th
    // such call fails, and later ones pass again.
    int seen_ = 0;
    QString probe_;
};

TEST(SyncPeerKeychain, SelfCheckNamesTheFailingStepAndLeavesNoProbe) {
    using Call = FaultyKeychain::Call;
    struct Case {
        Call call;
        int after;
        const char* line;
    };
    // The after value picks which read fails: the first read, the one after the update, or the one
    // after the removal. The update message gives the update's status and then the read-back's, so
    // the failing status lands in whichever step failed.
    for (const Case& c : {
             Case{Call::none, 0, "KTX protected Keychain add/read/update/delete: PASS"},
             Case{Call::copy, 0,
                  "KTX protected Keychain check: Keychain check read failed (-128)."},
             Case{Call::update, 0,
                  "KTX protected Keychain check: Keychain check update failed (-128, 0)."},
             Case{Call::copy, 1,
                  "KTX protected Keychain check: Keychain check update failed (0, -128)."},
             Case{Call::remove, 0,
                  "KTX protected Keychain check: Keychain check removal failed (-128)."},
             Case{Call::copy, 2,
                  "KTX protected Keychain check: Keychain check removal failed (0)."},
         }) {
        // Each case fails with the userCanceled status, whose number the expected lines show.
        FaultyKeychain keychain(c.call, KeychainStatus::userCanceled, c.after);
        EXPECT_EQ(SyncPeerKeychain::checkStorageAccessLine(keychain), c.line);
        // No failing step leaves the probe item behind.
        EXPECT_FALSE(keychain.probeLeft()) << c.line;
    }
}

TEST(SyncPeerKeychain, SelfCheckNeverTouchesTheRealPairing) {
    MemoryKeychain keychain;
    SyncPeerKeychain::save(keychain, samplePeer(), vaultKey);
    // The check works on its own probe item, so the saved pairing loads unchanged afterwards.
    SyncPeerKeychain::checkStorageAccess(keychain);
    EXPECT_EQ(SyncPeerKeychain::load(keychain, vaultKey), samplePeer());
}

} // namespace
