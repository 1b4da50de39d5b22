/*
 * Checks that passwordHealth reports weak and reused passwords per login, in the logins' order,
 * with each login's weak finding before its reused one. It also checks that a login's own title or
 * username can make its password weak, that entries sharing one id are not counted as reuse, and
 * that describe words a finding without the password.
 */
#include "passwords/PasswordHealth.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::passwords;

namespace {

PasswordEntry login(const std::string& id, const std::string& title, const std::string& password,
                    const std::string& username = "") {
    // Id, title, username and password fill the first four fields; the three remaining strings
    // stay empty.
    return PasswordEntry(id, title, username, password, "", "", "");
}

TEST(Health, WeakAndReusedPasswordsAreFoundByLoginInOrder) {
    const std::vector<PasswordEntry> logins = {
        login("A", "Mail", "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ"),
        login("B", "Bank", "password"),
        login("C", "Shop", "blue-horse-lamp-7"),
        login("D", "Forum", "password"),
        login("E", "Games", "blue-horse-lamp-7"),
        login("F", "News", "blue-horse-lamp-7"),
        login("G", "Club", "Summer2023!"),
    };
    // The third number is the score that describe names (0 is "Very weak", 2 "Fair"), and the
    // fourth is how many logins hold that password. "password" is held by B and D, giving 2; the
    // phrase is held by C, E and F, giving 3.
    const std::vector<HealthFinding> expected = {
        {"B", HealthProblem::weak, 0, 1},   {"B", HealthProblem::reused, 0, 2},
        {"C", HealthProblem::reused, 4, 3}, {"D", HealthProblem::weak, 0, 1},
        {"D", HealthProblem::reused, 0, 2}, {"E", HealthProblem::reused, 4, 3},
        {"F", HealthProblem::reused, 4, 3}, {"G", HealthProblem::weak, 1, 1},
    };
    EXPECT_EQ(passwordHealth(logins), expected);
    EXPECT_TRUE(passwordHealth(std::vector<PasswordEntry>{}).empty());
}

// A password that only a login's own name or title makes guessable is weak for that login.
TEST(Health, ALoginsOwnWordsMakeItsPasswordWeak) {
    // C's password has the same stem, but its own title and username do not contain that stem, so
    // only A, by title, and B, by lowercase username, are flagged.
    const std::vector<PasswordEntry> logins = {
        login("A", "Quillfeather", "Quillfeather2024"),
        login("B", "Mail", "Quillfeather2025", "quillfeather"),
        login("C", "Mail", "Quillfeather2026"),
    };
    const std::vector<HealthFinding> findings = passwordHealth(logins);
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].loginId, "A");
    EXPECT_EQ(findings[1].loginId, "B");
}

// Two versions of one login in conflict are the same login, not two that share a password.
TEST(Health, VersionsOfOneLoginAreNotReuse) {
    // Both entries carry id "A", so the shared password counts once.
    const std::vector<PasswordEntry> logins = {
        login("A", "Mail", "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ"),
        login("A", "Mail (other version)", "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ"),
    };
    EXPECT_TRUE(passwordHealth(logins).empty());
    // Passwords differing only in case are different passwords.
    EXPECT_TRUE(passwordHealth(std::vector<PasswordEntry>{
                                   login("A", "Mail", "kX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ"),
                                   login("B", "Bank", "KX9+vQ2/aZ7mNp4rT8wY1bC6dE3fG5hJ")})
                    .empty());
}

TEST(Health, FindingsAreDescribedWithoutThePassword) {
    EXPECT_EQ(describe({"A", HealthProblem::weak, 2, 1}), "Weak password (Fair)");
    EXPECT_EQ(describe({"A", HealthProblem::weak, 0, 1}), "Weak password (Very weak)");
    EXPECT_EQ(describe({"A", HealthProblem::reused, 4, 3}), "Password used by 3 logins");
}

} // namespace
