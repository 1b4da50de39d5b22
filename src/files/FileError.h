#pragma once

#include <stdexcept>
#include <string>

namespace pellmora::files {

// A failure of the file system, as a sentence the user sees unchanged:
// "Could not save “personal-vault.json”: the disk is full."
class FileError : public std::runtime_error {
public:
    FileError(const std::string& sentence, int code)
        : std::runtime_error(sentence)
        , code_(code) {}

    // The errno value behind the failure (0 when there is none).
    int code() const { return code_; }

private:
    int code_;
};

// What went wrong, in words a user understands: the two causes a user can act on by
// name, the system's own text for everything else.
std::string reasonFor(int code);

// "<what> “<file name of path>”: <reason>."
[[noreturn]] void fail(const std::string& what, const std::string& path, int code);

// The last component of a path, for messages.
std::string fileNameOf(const std::string& path);

} // namespace pellmora::files
