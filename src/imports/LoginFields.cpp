/*
 * Turns the texts of one export row into either a new login or a skipped row with a reason.
 * addLogin names an untitled row after its website's host, checks it with reasonAgainst, folds
 * extra values into the notes, and lets isValidLogin decide last. hostOf, titleFromHost and
 * lastGroupOf derive titles and categories from addresses and group paths.
 */
#include "imports/LoginFields.h"

#include "records/TextLength.h"

#include <array>
#include <string>
#include <utility>

namespace pellmora::imports {

namespace {

// One length rule: the LoginTexts member it measures, its limit in UTF-16 units, and the sentence
// given when the limit is passed.
struct FieldLimit {
    std::string_view LoginTexts::*field;
    std::size_t limit;
    const char* reason;
};

// In the order validation checks them, so the first reason given is the one it would meet.
constexpr std::array<FieldLimit, 6> fieldLimits = {{
    {&LoginTexts::title, loginLimits::title,
     QT_TRANSLATE_NOOP("pellmora::core", "Its name is longer than 120 characters.")},
    {&LoginTexts::username, loginLimits::username,
     QT_TRANSLATE_NOOP("pellmora::core", "Its user name is longer than 256 characters.")},
    {&LoginTexts::password, loginLimits::password,
     QT_TRANSLATE_NOOP("pellmora::core", "Its password is longer than 2,048 characters.")},
    {&LoginTexts::url, loginLimits::url,
     QT_TRANSLATE_NOOP("pellmora::core", "Its website is longer than 500 characters.")},
    {&LoginTexts::notes, loginLimits::notes,
     QT_TRANSLATE_NOOP("pellmora::core", "Its notes are longer than 5,000 characters.")},
    {&LoginTexts::category, loginLimits::category,
     QT_TRANSLATE_NOOP("pellmora::core", "Its folder or group name is longer than 80 characters.")},
}};

// Why the texts make no login, or nothing when they make one.
const char* reasonAgainst(const LoginTexts& texts) {
    // The first check that fails gives the reason shown, so a row with neither a user name nor a
    // password gets that sentence rather than the one about the password alone.
    if (texts.password.empty() && texts.username.empty()) {
        return QT_TRANSLATE_NOOP("pellmora::core", "It has neither a user name nor a password.");
    }
    if (texts.password.empty()) {
        return QT_TRANSLATE_NOOP("pellmora::core",
                                 "It has no password, and every login in the vault needs one.");
    }
    // The title is tested after addLogin has filled it from the host, so it is empty only when the
    // URL yields no host either.
    if (texts.title.empty()) {
        return QT_TRANSLATE_NOOP("pellmora::core", "It has no name and no website to name it by.");
    }
    for (const FieldLimit& check : fieldLimits) {
        if (utf16Length(texts.*check.field) > check.limit) {
            return check.reason;
        }
    }
    if (!isCleanCategory(texts.category)) {
        return QT_TRANSLATE_NOOP("pellmora::core",
                                 "Its folder or group name holds a tab, a line break "
                                 "or another control character.");
    }
    return nullptr;
}

constexpr const char* notesWithExtrasTooLong = QT_TRANSLATE_NOOP(
    "pellmora::core", "Its notes would be longer than 5,000 characters with its one-time codes, "
                      "fields, addresses and old passwords kept in them, so it stays only in the "
                      "export.");

// The number of bytes of the UTF-8 sequence led by `lead`, and its UTF-16 units.
std::pair<std::size_t, std::size_t> sequenceOf(unsigned char lead) {
    // Four-byte sequences take two UTF-16 units (a surrogate pair). Continuation bytes below 0xC0
    // fall into the one-byte case.
    if (lead >= 0xF0) {
        return {4, 2};
    }
    if (lead >= 0xE0) {
        return {3, 1};
    }
    return {lead >= 0xC0 ? 2 : 1, 1};
}

} // namespace

text::Sentence notALoginReason(const char* kind) {
    if (kind == nullptr) {
        return {QT_TRANSLATE_NOOP("pellmora::core",
                                  "It is not a login, so it stays only in the export."),
                {}};
    }
    return {QT_TRANSLATE_NOOP("pellmora::core",
                              "It is %1, not a login, so it stays only in the export."),
            {kind}};
}

void skipRow(ImportedLogins& into, SkippedRow::Place place, std::size_t number,
             text::Sentence reason) {
    std::string english = reason.english();
    into.skipped.push_back(SkippedRow{place, number, std::move(english), std::move(reason)});
}

void addLogin(ImportedLogins& into, SkippedRow::Place place, std::size_t number,
              const LoginTexts& texts) {
    LoginTexts named = texts;
    // hostTitle owns the derived title, so the view in named.title stays valid until the login
    // copies it.
    std::string hostTitle;
    if (named.title.empty()) {
        hostTitle = titleFromHost(hostOf(named.url));
        named.title = hostTitle;
    }
    const char* reason = reasonAgainst(named);
    KeptInNotes kept;
    SecretText notes;
    // Extras are folded in only for a row that already passes. The joined notes are checked
    // against the limit again, because the block can push them past it.
    if (reason == nullptr && !named.extras.empty()) {
        notes = notesWithExtras(named.notes, named.extras, named.title, named.username, kept);
        named.notes = viewOf(notes);
        if (utf16Length(named.notes) > loginLimits::notes) {
            reason = notesWithExtrasTooLong;
        }
    }
    // The checks above name the broken rule; the record's own rules decide.
    if (reason == nullptr && !isValidLogin(named.title, named.username, named.password, named.url,
                                           named.notes, named.category)) {
        reason = invalidLoginMessage;
    }
    if (reason != nullptr) {
        // A rejected row adds nothing to logins or keptInNotes, so the two lists stay in step.
        skipRow(into, place, number, {reason, {}});
        return;
    }
    PasswordEntry& login = into.logins.emplace_back();
    login.title = named.title;
    login.username = named.username;
    login.password = named.password;
    login.url = named.url;
    login.notes = named.notes;
    login.category = named.category;
    into.keptInNotes.push_back(kept);
}

std::string titleFromHost(std::string_view host) {
    if (utf16Length(host) <= loginLimits::title) {
        return std::string(host);
    }
    constexpr std::string_view ellipsis = "\u2026"; // one UTF-16 unit
    std::size_t bytes = 0;
    std::size_t units = 0;
    while (bytes < host.size()) {
        const auto [length, width] = sequenceOf(static_cast<unsigned char>(host[bytes]));
        // Stops one unit short of the limit to leave room for the ellipsis, and before a sequence
        // cut off by the end of the host. With a limit of 120, a host of 130 ASCII bytes keeps 119
        // and gains the ellipsis, 120 units in all.
        if (units + width > loginLimits::title - 1 || bytes + length > host.size()) {
            break;
        }
        bytes += length;
        units += width;
    }
    return std::string(host.substr(0, bytes)) + std::string(ellipsis);
}

std::string_view hostOf(std::string_view address) {
    const std::size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) {
        rest.remove_prefix(at + 1);
    }
    if (rest.starts_with('[')) { // an IPv6 literal keeps its colons
        const std::size_t close = rest.find(']');
        // When the bracket is never closed, the rest is returned as it is.
        return close == std::string_view::npos ? rest : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find(':'));
}

std::string_view lastGroupOf(std::string_view path) {
    // A path with no slash, such as the root group alone, gives an empty view, and so does a path
    // ending in a slash.
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
}

} // namespace pellmora::imports
