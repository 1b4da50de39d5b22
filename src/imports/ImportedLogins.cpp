#include "imports/ImportedLogins.h"

#include "crypto/Wipe.h"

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

} // namespace pellmora::imports
