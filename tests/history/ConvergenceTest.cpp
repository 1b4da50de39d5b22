// Two replicas edit independently and exchange histories in random directions; once both
// have merged each other's history they must hold the same document.
#include "history/HistoryFixtures.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

using namespace pellmora;
using namespace pellmora::testing;

namespace {

// Holds two histories driven by a seeded Mersenne Twister, so each seed replays the same edits and
// exchanges. It also collects every operation id a replica has held, and a running sum of the
// conflict counts present at each exchange.
class Replicas {
public:
    explicit Replicas(unsigned seed)
        : random_(seed) {}

    // Draws one replica and then one of ten equally likely actions: 0–2 add (30%), 3–4 change
    // (20%), 5 remove (10%), 6 resolve (10%), 7–9 exchange in a random direction (30%).
    void step() {
        // The histories are copied before any change, because the assignments below overwrite the
        // live replicas that the incremental conflict count is checked against.
        const NormalizedHistory before[2] = {replicas_[0], replicas_[1]};
        NormalizedHistory& replica = replicas_[pick(2)];
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
            replica = edit(replica, &Replicas::addLogin);
            break;
        case 3:
        case 4:
            replica = edit(replica, &Replicas::changeLogin);
            break;
        case 5:
            replica = edit(replica, &Replicas::removeLogin);
            break;
        case 6:
            resolveSomeConflict(replica);
            break;
        default:
            exchange();
        }
        remember(replica);
        // Counting again only the logins that gained operations gives the whole count.
        for (std::size_t side = 0; side < 2; ++side) {
            // Both sides are checked, including the one this step left alone, where the recount
            // must equal the unchanged count.
            EXPECT_EQ(
                replicas_[side].conflictCountSince(before[side], before[side].conflictCount()),
                replicas_[side].conflictCount());
        }
    }

    // The second merge reads the already-updated replica 0, so after both lines each side holds
    // the other's operations.
    void exchangeBothWays() {
        replicas_[0] = mergeChecked(replicas_[0], replicas_[1]);
        replicas_[1] = mergeChecked(replicas_[1], replicas_[0]);
    }

    const NormalizedHistory& operator[](std::size_t index) const { return replicas_[index]; }
    const std::set<std::string>& everyOperation() const { return everyOperation_; }
    std::size_t conflictsSeen() const { return conflictsSeen_; }

private:
    using Change = void (Replicas::*)(std::vector<PasswordEntry>&);

    // Returns a uniform index in [0, count-1]. Callers pass a nonzero count; the list-based
    // callers check for emptiness first.
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }

    // With only 1000 suffixes, for example "Site 417", equal texts can appear on both replicas.
    std::string text(const char* prefix) { return prefix + std::to_string(pick(1000)); }

    // Copies the visible logins, applies the change through the member pointer, and lets
    // reconciling turn the difference into operations on this replica's history.
    NormalizedHistory edit(const NormalizedHistory& replica, Change change) {
        std::vector<PasswordEntry> logins = replica.entries();
        (this->*change)(logins);
        return replica.reconciling(logins);
    }

    void addLogin(std::vector<PasswordEntry>& logins) {
        PasswordEntry login;
        login.title = text("Site ");
        login.password = text("secret-");
        login.username = text("user");
        logins.push_back(login);
    }

    // Picks one login and, with equal odds, renames it, rotates its password or appends to its
    // notes. Editing the same login on both replicas between exchanges is what produces conflicts.
    void changeLogin(std::vector<PasswordEntry>& logins) {
        if (logins.empty()) {
            return;
        }
        PasswordEntry& login = logins[pick(logins.size())];
        switch (pick(3)) {
        case 0:
            login.title = text("Renamed ");
            break;
        case 1:
            login.password = text("rotated-");
            break;
        default:
            login.notes += text(" note");
        }
    }

    // The cast is needed because iterator arithmetic takes a signed difference.
    void removeLogin(std::vector<PasswordEntry>& logins) {
        if (!logins.empty()) {
            logins.erase(logins.begin() + static_cast<std::ptrdiff_t>(pick(logins.size())));
        }
    }

    // Resolves only the first competing version it finds. When no login has several versions, the
    // replica stays as it was.
    void resolveSomeConflict(NormalizedHistory& replica) {
        for (const VisibleOperation& shown : replica.visibleOperations()) {
            if (shown.id != shown.operation->entryID) { // one of several versions
                replica = replica.resolving(shown.id);
                return;
            }
        }
    }

    // Conflicts are counted before the merge, so the test can tell whether the edits ever raced.
    // The merge goes one way only, so the replicas may diverge again before the next exchange.
    void exchange() {
        conflictsSeen_ += replicas_[0].conflictCount() + replicas_[1].conflictCount();
        const std::size_t to = pick(2);
        replicas_[to] = mergeChecked(replicas_[to], replicas_[1 - to]);
    }

    // The union must hold every operation of both sides.
    static NormalizedHistory mergeChecked(const NormalizedHistory& ours,
                                          const NormalizedHistory& theirs) {
        // Collects the merged ids so that any operation from either input that is missing is
        // reported by its id.
        NormalizedHistory merged = ours.merging(theirs);
        std::set<std::string> ids;
        for (const SyncOperation& operation : merged.operations()) {
            ids.insert(operation.id);
        }
        for (const NormalizedHistory* side : {&ours, &theirs}) {
            for (const SyncOperation& operation : side->operations()) {
                EXPECT_TRUE(ids.contains(operation.id)) << "lost " << operation.id;
            }
        }
        return merged;
    }

    // Normalising the replica's own document must give back the same history.
    void remember(const NormalizedHistory& replica) {
        EXPECT_EQ(replica.document().normalized(), replica);
        for (const SyncOperation& operation : replica.operations()) {
            everyOperation_.insert(operation.id);
        }
    }

    std::mt19937 random_;
    NormalizedHistory replicas_[2];
    std::set<std::string> everyOperation_;
    std::size_t conflictsSeen_ = 0;
};

// Runs 25 seeds of 150 steps each. After a final two-way exchange, the replicas must agree as
// histories, as visible logins and in conflict count, and they must still hold every operation id
// ever seen.
TEST(Convergence, ReplicasEndIdenticalAfterExchangingHistories) {
    std::size_t conflictsSeen = 0;
    for (unsigned seed = 1; seed <= 25; ++seed) {
        Replicas replicas(seed);
        for (int step = 0; step < 150; ++step) {
            replicas.step();
        }
        replicas.exchangeBothWays();
        const NormalizedHistory& a = replicas[0];
        const NormalizedHistory& b = replicas[1];
        // ASSERT returns from the whole test, so seeds after the first mismatch are not run.
        ASSERT_EQ(a, b) << "seed " << seed;
        EXPECT_EQ(a.entries(), b.entries()) << "seed " << seed;
        EXPECT_EQ(a.conflictCount(), b.conflictCount()) << "seed " << seed;
        std::set<std::string> finalIDs;
        for (const SyncOperation& operation : a.operations()) {
            finalIDs.insert(operation.id);
        }
        EXPECT_EQ(finalIDs, replicas.everyOperation()) << "seed " << seed;
        conflictsSeen += replicas.conflictsSeen();
    }
    // Guards against a seed range whose edits never produced a conflict.
    EXPECT_GT(conflictsSeen, 0u) << "the random edits never raced; the test proves little";
}

} // namespace
