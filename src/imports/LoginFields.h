#pragma once

#include "imports/ImportedLogins.h"
#include "imports/NotesBlock.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pellmora::imports {

// The texts one row of an export gives for a login, viewed in the row.
struct LoginTexts {
    std::string_view title;
    std::string_view username;
    std::string_view password;
    std::string_view url;
    std::string_view notes;
    std::string_view category;
    // What the row carries beyond the six texts, kept in the notes.
    ExtraValues extras = {};
};

// Adds the login the texts make, with a fresh id, to `into`: the title is the host of the
// website when the row has none (shortened to the title's limit when longer), and the
// extra values go into a block after the notes. A row that breaks a login rule, or whose
// notes with that block would pass their limit, is added to the skipped rows with the
// first reason that applies; nothing is ever cut.
void addLogin(ImportedLogins& into, SkippedRow::Place place, std::size_t number,
              const LoginTexts& texts);

// Why an item of another kind is skipped: "It is a card, not a login, so it stays only in
// the export." for `kind` "a card"; without a kind, "It is not a login, …".
text::Sentence notALoginReason(const char* kind);

// Adds a skipped row.
void skipRow(ImportedLogins& into, SkippedRow::Place place, std::size_t number,
             text::Sentence reason);

// The host of a web address ("https://me@mail.example.com:8443/x" gives "mail.example.com");
// the text up to its first "/" when it has no scheme; empty when there is none.
std::string_view hostOf(std::string_view address);

// A title from an address's host: the host itself, or, past the title's limit, its start
// and "…" within the limit.
std::string titleFromHost(std::string_view host);

// The last element of a group path whose first element is the root group: "Root/Work/Mail"
// gives "Mail", and the root group alone gives no category.
std::string_view lastGroupOf(std::string_view path);

} // namespace pellmora::imports
