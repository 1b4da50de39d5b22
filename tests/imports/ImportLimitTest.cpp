// Planning an import of another app's export into a vault: exact duplicates of logins
// already there are skipped, and the vault's 5,000-login limit refuses the whole import.
#include "imports/ImportLimit.h"

#include "ImportFixtures.h"
#include "history/SyncDocument.h"
#include "imports/ExportReader.h"
#include "support/Failures.h"

#include <gtest/gtest.h>

using namespace pellmora;
using namespace pellmora::imports;
using pellmora::testing::chromeRows;
using pellmora::testing::failureOf;

namespace {

// The logins a vault would hold had it imported `text` before.
std::vector<PasswordEntry> vaultOf(const std::string& text) {
    // Skipped rows are dropped, so only logins the reader accepted become the vault.
    return readExport(text).logins;
}

TEST(ImportLimit, FiveThousandAndOneRowsAreReadButRefusedAsAWhole) {
    // All 5,001 rows are read without a skip: the limit is applied only when planning, not when
    // reading.
    const ImportedLogins read = readExport(chromeRows(5001));
    ASSERT_EQ(read.logins.size(), 5001u);
    EXPECT_TRUE(read.skipped.empty());
    // Even into an empty vault, 5,001 distinct logins make planWithinLimit fail with
    // tooManyPasswordsMessage, so none are added.
    EXPECT_EQ(failureOf([&] { planWithinLimit({}, read.logins); }), tooManyPasswordsMessage);
}

TEST(ImportLimit, CountsTheVaultAfterTheImportWithoutItsDuplicates) {
    struct Case {
        const char* name;
        std::size_t inVault; // the vault holds the export's first rows
        std::string file;
        bool refused;
        std::size_t additions;
    };
    const std::string lastRowAgain = "Site 5000,https://site5000.example/login,user5000,pw-5000,"
                                     "\"note 5000, with a comma\"\n";
    // Worked numbers: 10 in the vault plus 4,990 new rows of a 5,000-row file is 5,000, which is
    // allowed. With 5,001 rows it is 10 + 4,991 = 5,001, which is refused. Duplicate rows within
    // the file also count once: row 5,000 repeated still gives 5,000 additions.
    const Case cases[] = {
        {"5,000 rows into an empty vault", 0, chromeRows(5000), false, 5000},
        {"5,001 rows of which two are equal, into an empty vault", 0,
         chromeRows(5000) + lastRowAgain, false, 5000},
        {"5,000 rows into a vault holding 10 of them", 10, chromeRows(5000), false, 4990},
        {"5,001 rows into a vault holding 10 of them", 10, chromeRows(5001), true, 0},
        {"a full vault importing its own logins", 5000, chromeRows(5000), false, 0},
        {"a full vault importing its own logins and one more", 5000, chromeRows(5001), true, 0},
    };
    // chromeRows(5000) is a prefix of chromeRows(5001), so the first inVault entries here equal
    // the first rows of each case's file.
    const std::vector<PasswordEntry> all = vaultOf(chromeRows(5001));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PasswordEntry> vault(all.begin(), all.begin() + c.inVault);
        const std::vector<PasswordEntry> incoming = vaultOf(c.file);
        if (c.refused) {
            EXPECT_EQ(failureOf([&] { planWithinLimit(vault, incoming); }),
                      tooManyPasswordsMessage);
            continue;
        }
        const ImportPlan plan = planWithinLimit(vault, incoming);
        EXPECT_EQ(plan.additions.size(), c.additions);
        // Every incoming login that is not added is counted as skipped, whether it is already in
        // the vault or repeated earlier in the file.
        EXPECT_EQ(plan.skipped, incoming.size() - c.additions);
    }
}

TEST(ImportLimit, SkipsExactDuplicatesAndNothingElse) {
    // Only rows equal in every text count as duplicates. A difference in letter case, as in "Me",
    // makes a new login.
    const std::string file = "name,url,username,password,note\n"
                             "Mail,https://mail.example,me,pw,\n"
                             "Mail,https://mail.example,me,pw,\n" // the same row twice
                             "Mail,https://mail.example,Me,pw,\n" // one letter's case differs
                             "Bank,https://bank.example,me,pw,\n";
    const std::vector<PasswordEntry> vault = vaultOf("name,url,username,password,note\n"
                                                     "Bank,https://bank.example,me,pw,\n");
    // Bank is already in the vault and the second Mail row repeats the first, so 2 are skipped and
    // the two distinct Mail logins are added in file order.
    const ImportPlan first = planWithinLimit(vault, readExport(file).logins);
    EXPECT_EQ(pellmora::testing::textsOf(first.additions),
              (std::vector<pellmora::testing::Login>{
                  {"Mail", "me", "pw", "https://mail.example", "", ""},
                  {"Mail", "Me", "pw", "https://mail.example", "", ""}}));
    EXPECT_EQ(first.skipped, 2u);

    // Importing the same file again adds nothing.
    std::vector<PasswordEntry> after = vault;
    // The vault as it would be after the first import.
    after.insert(after.end(), first.additions.begin(), first.additions.end());
    const ImportPlan again = planWithinLimit(after, readExport(file).logins);
    EXPECT_TRUE(again.additions.empty());
    // All four rows now match a login in the vault, including the one differing only in case.
    EXPECT_EQ(again.skipped, 4u);
}

} // namespace
