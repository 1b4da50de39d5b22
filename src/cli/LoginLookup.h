#pragma once

#include "records/PasswordEntry.h"

#include <QString>
#include <vector>

// Finding logins named on the command line.
namespace pellmora::cli {

// The login ITEM names: the login with that id (in any letter case), else the one login with
// exactly that title. Fails with a VaultError when none has it, when several logins share
// the title (the sentence names their ids), and when the login has versions in conflict,
// which the window resolves.
const PasswordEntry& findLogin(const std::vector<PasswordEntry>& logins, const QString& item);

// The logins whose title, user name or category contains `query` (ignoring letter case and
// Unicode composition), sorted by title as people read numbers: "Item 2" before "Item 10".
std::vector<const PasswordEntry*> matchingLogins(const std::vector<PasswordEntry>& logins,
                                                 const QString& query);

} // namespace pellmora::cli
