#pragma once

#include "crypto/ByteSink.h"
#include "history/OperationList.h"
#include "history/OperationText.h"
#include "history/SyncDocument.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace pellmora {

struct HistoryConstruction;

// A history that has passed validation, in canonical form. Only normalisation and the
// operations below (which keep a history normalised) make one, so whoever holds one reads
// and extends it without checking it again. Every operation returns a new history and
// leaves this one unchanged; a failure leaves no partial result.
//
// The operations never change once made, so copies share them: handing a history of 20,000
// operations to another thread, to the desktop peer's answer or back to the store costs
// nothing, and reading a shared one from several threads at once is safe. A history grown
// from another (extended by a save) shares every operation the two have in common.
class NormalizedHistory {
public:
    // The empty history.
    NormalizedHistory();
    // Copies share the operations; there are no moves, so a history moved from still holds
    // its operations and stays usable.
    NormalizedHistory(const NormalizedHistory&) = default;
    NormalizedHistory& operator=(const NormalizedHistory&) = default;

    const std::string& format() const { return format_; }
    std::int64_t version() const { return version_; }
    const OperationList& operations() const { return *operations_; }
    // The history as the record it is read and sent as: made from the operations on first
    // use (a copy of all of them) and kept while the history lives. The vault's save and the
    // sync write the history from its texts instead.
    const SyncDocument& document() const;
    operator const SyncDocument&() const { return document(); }

    // The visible state.
    std::vector<const SyncOperation*> heads() const;
    std::vector<VisibleOperation> visibleOperations() const;
    // The same, made on first use and kept while the history lives: an edit checks them and
    // the save then writes them, and neither makes them again.
    std::shared_ptr<const std::vector<VisibleOperation>> sharedVisibleOperations() const;
    std::vector<PasswordEntry> entries() const;
    std::size_t conflictCount() const;
    // The same count for a history that holds every operation of `earlier`, whose count
    // is `earlierConflicts`: only the logins that gained operations are counted again.
    std::size_t conflictCountSince(const NormalizedHistory& earlier,
                                   std::size_t earlierConflicts) const;

    // The union of both histories. When one side already holds every operation of the
    // other, it is the union, and is given back without validating anything again.
    NormalizedHistory merging(const NormalizedHistory& other) const;
    // Whether every operation of `other` is here, with the same metadata and (where `other`
    // carries content) the same content: merging `other` would then change nothing.
    bool includes(const NormalizedHistory& other) const;
    // This history extended by the operations that turn its visible logins into `logins`.
    NormalizedHistory reconciling(const std::vector<PasswordEntry>& logins) const;
    // The same as reconciling the visible logins with `login` in place of the one shown
    // under its id (or added, when none is), without building or comparing that list.
    NormalizedHistory savingLogin(const PasswordEntry& login) const;
    // This history extended by one version that supersedes every head of the login shown
    // under `visibleID`, keeping that version's content.
    NormalizedHistory resolving(std::string_view visibleID) const;

    bool operator==(const NormalizedHistory& other) const;
    friend bool operator==(const NormalizedHistory& history, const SyncDocument& document);

    // The compact JSON text of every operation, in order, as toJson writes it. Made on first
    // use and kept while the history lives; a history grown from another (extended, merged)
    // takes the texts of the operations the two share instead of writing them again, so a
    // save writes only the operations it adds. Safe to call from several threads at once.
    std::shared_ptr<const OperationTexts> operationTexts() const;
    // The history's compact JSON text, as json::write(toJson(document())) gives it, written
    // in pieces from those texts.
    void writeJson(ByteSink& out) const;
    // The length of that text, known without writing it.
    std::size_t jsonSize() const;

    // How many times this process has validated a history (a full normalisation or the
    // check of an extension), for the tests and benchmarks that keep that number down.
    static std::uint64_t validationsSoFar();

private:
    friend struct HistoryConstruction;
    struct Derived;
    // `grownFrom`: the history this one was made from, whose texts it may take.
    NormalizedHistory(std::string format, std::int64_t version, OperationList operations,
                      std::size_t operationBytes, const NormalizedHistory* grownFrom);

    std::string format_;
    std::int64_t version_ = 1;
    std::shared_ptr<const OperationList> operations_; // never null
    // What is made from the operations on first use (their texts, the document), shared by
    // the copies; never null.
    std::shared_ptr<Derived> derived_;
    // The compact JSON size of all operations, kept so that an extension checks the size
    // limit without measuring every operation again.
    std::size_t operationBytes_ = 0;
};

} // namespace pellmora
