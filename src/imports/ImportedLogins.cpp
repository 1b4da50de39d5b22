/*
 * Wipes the texts of imported logins, which also happens when an ImportedLogins is destroyed, and
 * tallies an import's summary from what was read and what the plan adds.
 */
#include "imports/ImportedLogins.h"

#include "crypto/Wipe.h"

#include <string_view>
#include <unordered_map>

namespace pellmora::imports {

void wipeLogins(std::vector<PasswordEntry>& logins) {
    for (PasswordEntry& login : logins) {
        for (std::string* text : {&login.title, &login.username, &login.password, &login.url,
                                  &login.notes, &login.category}) {
            crypto::wipe(*text);
        }
    }
    logins.clear();
}

ImportedLogins::~ImportedLogins() {
    wipeLogins(logins);
}

ImportSummary summarize(const ImportedLogins& read, const ImportPlan& plan) {
    // Logins and keptInNotes are parallel lists, and pairing stops at the shorter one. The map
    // holds views into read's ids, so read must outlive it.
    std::unordered_map<std::string_view, const KeptInNotes*> keptById;
    for (std::size_t index = 0; index < read.logins.size() && index < read.keptInNotes.size();
         ++index) {
        keptById.emplace(read.logins[index].id, &read.keptInNotes[index]);
    }
    ImportSummary summary;
    summary.added = plan.additions.size();
    summary.duplicates = plan.skipped;
    summary.onlyInExport = read.skipped.size();
    // Only added logins contribute their kept-in-notes counts. An added login whose id is not
    // among read's logins adds nothing.
    for (const PasswordEntry& added : plan.additions) {
        if (const auto found = keptById.find(added.id); found != keptById.end()) {
            summary.keptInNotes += *found->second;
        }
    }
    return summary;
}

} // namespace pellmora::imports
