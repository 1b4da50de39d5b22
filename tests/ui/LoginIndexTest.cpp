/*
 * Checks LoginIndex's search and sort order. kept() rebuilds an index under a fixed US English
 * locale and turns the positions returned by filtered() back into entry ids. A table of SearchCase
 * values covers case folding, accents in both Unicode forms, which fields are searched, and the
 * sorted result of an empty search. Two plain tests check that equal titles keep their order and
 * that numbers sort by value.
 */
#include "ui/LoginIndex.h"

#include <gtest/gtest.h>

namespace pellmora {
namespace {

// The title doubles as the id, so expected lists name entries by their title. The other argument
// fills three fields at once, and the search is expected to ignore all of them.
PasswordEntry login(const char* title, const char* username = "", const char* category = "",
                    const char* other = "") {
    return PasswordEntry(title, title, username, other, other, other, category);
}

// Fixing the locale keeps the collation from following the machine that runs the test.
std::vector<std::string> kept(const std::vector<PasswordEntry>& entries, const QString& search) {
    LoginIndex index(QLocale(QLocale::English, QLocale::UnitedStates));
    index.rebuild(entries);
    std::vector<std::string> ids;
    for (const std::size_t position : index.filtered(search)) {
        ids.push_back(entries[position].id);
    }
    return ids;
}

struct SearchCase {
    const char* name;
    std::vector<PasswordEntry> entries;
    QString search;
    std::vector<std::string> expected;
};

class LoginSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(LoginSearch, FollowsTheRules) {
    EXPECT_EQ(kept(GetParam().entries, GetParam().search), GetParam().expected);
}

// The same letter in two Unicode forms: one precomposed code point here, and a base letter plus a
// combining accent below.
const QString composedE = QString(QChar(0x00E9));                // é
const QString decomposedE = QStringLiteral("e") + QChar(0x0301); // e + combining acute

// Searching for é finds Café but not Cafe, so accents are not folded away. The composed and
// decomposed forms match each other in both directions. A single space is searched literally. The
// last lambda names each generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    LoginIndex, LoginSearch,
    ::testing::Values(
        SearchCase{
            "CaseIgnored", {login("Bank of Example"), login("Mail")}, "BANK", {"Bank of Example"}},
        SearchCase{"AccentsCount", {login("Cafe"), login("Caf\xC3\xA9")}, composedE, {"Café"}},
        SearchCase{"DecomposedSearchFindsComposedTitle",
                   {login("Cafe"), login("Caf\xC3\xA9")},
                   decomposedE,
                   {"Café"}},
        SearchCase{"ComposedSearchFindsDecomposedTitle",
                   {login("Cafe"), login("Cafe\xCC\x81")},
                   composedE,
                   {"Cafe\xCC\x81"}},
        SearchCase{"UsernameAndCategorySearched",
                   {login("A", "ann@example.org"), login("B", "", "Banking"), login("C")},
                   "n",
                   {"A", "B"}},
        SearchCase{
            "PasswordWebsiteAndNotesNotSearched", {login("A", "", "", "secret")}, "secret", {}},
        SearchCase{"SingleSpaceUsedAsTyped",
                   {login("Two words"), login("Single"), login("X", "a b")},
                   " ",
                   {"Two words", "X"}},
        SearchCase{"EmptySearchKeepsAllSorted",
                   {login("item 10"), login("Item 2"), login("item 1")},
                   "",
                   {"item 1", "Item 2", "item 10"}}),
    [](const auto& info) { return std::string(info.param.name); });

// "b", "b" and "B" compare equal and keep their order in entries (first, second, third) after "a".
// A search for "B" matches all three because case is ignored.
TEST(LoginOrder, EqualTitlesKeepTheirOrderInEntries) {
    std::vector<PasswordEntry> entries{login("b"), login("a"), login("b"), login("B")};
    entries[0].id = "first";
    entries[2].id = "second";
    entries[3].id = "third";
    EXPECT_EQ(kept(entries, ""), (std::vector<std::string>{"a", "first", "second", "third"}));
    EXPECT_EQ(kept(entries, "B"), (std::vector<std::string>{"first", "second", "third"}));
}

TEST(LoginOrder, NumbersByValueInTheUsersLocale) {
    // The tests run under LC_ALL=C, where Qt's collator alone would put "Item 10" first.
    LoginIndex index;
    const std::vector<PasswordEntry> entries{login("Item 10"), login("Item 2")};
    index.rebuild(entries);
    // filtered() returns positions: "Item 2" at index 1 comes before "Item 10" at index 0.
    EXPECT_EQ(index.filtered(""), (std::vector<std::size_t>{1, 0}));
}

} // namespace
} // namespace pellmora
