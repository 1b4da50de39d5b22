#pragma once

#include "text/Sentence.h"

#include <stdexcept>
#include <string>

namespace pellmora::files {

// A failure of the file system, as a sentence the user sees:
// "Could not save “personal-vault.json”: the disk is full."
class FileError : public std::runtime_error, public text::Described {
public:
    // A pattern whose %1 is the file's name and %2 the cause, and those parts.
    FileError(text::Sentence sentence, int code)
        : std::runtime_error(sentence.english())
        , text::Described(std::move(sentence))
        , code_(code) {}

    // A sentence without variable parts (the desktop peer's own, in English).
    FileError(const std::string& sentence, int code)
        : FileError(text::Sentence{sentence, {}}, code) {}

    // The errno value behind the failure (0 when there is none).
    int code() const { return code_; }

private:
    int code_;
};

// The patterns of fail(): %1 is the file's name, %2 what went wrong.
namespace failure {
inline constexpr const char* save = QT_TRANSLATE_NOOP("pellmora::core", "Could not save “%1”: %2.");
inline constexpr const char* read = QT_TRANSLATE_NOOP("pellmora::core", "Could not read “%1”: %2.");
inline constexpr const char* createFolder =
    QT_TRANSLATE_NOOP("pellmora::core", "Could not create the folder “%1”: %2.");
inline constexpr const char* move = QT_TRANSLATE_NOOP("pellmora::core", "Could not move “%1”: %2.");
inline constexpr const char* erase =
    QT_TRANSLATE_NOOP("pellmora::core", "Could not delete “%1”: %2.");
inline constexpr const char* releaseLock =
    QT_TRANSLATE_NOOP("pellmora::core", "Could not release the lock of “%1”: %2.");
} // namespace failure

// What went wrong, in words a user understands: the two causes a user can act on by
// name, the system's own text for everything else.
std::string reasonFor(int code);

// The sentence `pattern` (one of `failure`) for the file at `path` and the cause `code`.
[[noreturn]] void fail(const std::string& pattern, const std::string& path, int code);

// The last component of a path, for messages.
std::string fileNameOf(const std::string& path);

} // namespace pellmora::files
