#pragma once

#include "records/PasswordEntry.h"
#include "text/Sentence.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Which logins' passwords need changing: the weak ones and those used more than once.
namespace pellmora::passwords {

enum class HealthProblem {
    weak,   // scored 2 ("Fair") or lower
    reused, // the same password is used by more than one login
};

// One problem of one login. It names the login, never its password.
struct HealthFinding {
    std::string loginId;
    HealthProblem problem = HealthProblem::weak;
    int score = 0;          // the password's strength score (for a weak one, 0 to 2)
    std::size_t usedBy = 1; // how many logins use this password (for a reused one, 2 or more)

    bool operator==(const HealthFinding&) const = default;
};

inline constexpr int highestWeakScore = 2;

// The problems of `logins`, in their order; a login both weak and reused has both, weak
// first. A login's title, user name and website count as guessable words for its score.
// Reuse compares passwords exactly and counts logins by id, so versions of one login in
// conflict are not reuse.
std::vector<HealthFinding> passwordHealth(std::span<const PasswordEntry> logins);

// One line about a finding, for lists and the command line: "Weak password (Fair)" or
// "Password used by 3 logins".
std::string describe(const HealthFinding& finding);

// The same line as the catalogues' key and its parts, for the screens.
text::Sentence sentenceOf(const HealthFinding& finding);

} // namespace pellmora::passwords
