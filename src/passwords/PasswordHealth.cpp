/*
 * Finds weak and reused passwords. A first pass groups login ids by exact password. A second pass
 * scores each password against its login's own words and emits weak and reused findings in login
 * order. sentenceOf and describe phrase a finding.
 */
#include "passwords/PasswordHealth.h"

#include "passwords/PasswordStrength.h"

#include <array>
#include <set>
#include <string_view>
#include <unordered_map>

namespace pellmora::passwords {

std::vector<HealthFinding> passwordHealth(std::span<const PasswordEntry> logins) {
    // The ids behind each distinct password; the map's keys point into `logins`.
    std::unordered_map<std::string_view, std::set<std::string_view>> users;
    for (const PasswordEntry& login : logins) {
        // A set, so entries sharing an id count once: entries a, a and b with one password give
        // usedBy 2, and all three entries get a finding.
        users[login.password].insert(login.id);
    }
    std::vector<HealthFinding> findings;
    for (const PasswordEntry& login : logins) {
        const std::array<std::string, 3> userWords = {login.title, login.username, login.url};
        const int score = passwordStrength(login.password, userWords).score;
        // Pushed before the reuse check, so a login both weak and reused lists weak first.
        if (score <= highestWeakScore) {
            findings.push_back({login.id, HealthProblem::weak, score, 1});
        }
        const std::size_t usedBy = users[login.password].size();
        if (usedBy > 1) {
            findings.push_back({login.id, HealthProblem::reused, score, usedBy});
        }
    }
    return findings;
}

text::Sentence sentenceOf(const HealthFinding& finding) {
    if (finding.problem == HealthProblem::weak) {
        return {QT_TRANSLATE_NOOP("pellmora::core", "Weak password (%1)"),
                {std::string(strengthLabel(finding.score))}};
    }
    // A reused password has at least two users.
    return {QT_TRANSLATE_NOOP("pellmora::core", "Password used by %1 logins"),
            {std::to_string(finding.usedBy)}};
}

std::string describe(const HealthFinding& finding) {
    return sentenceOf(finding).english();
}

} // namespace pellmora::passwords
