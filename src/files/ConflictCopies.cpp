#include "files/ConflictCopies.h"

#include "files/AtomicFile.h"
#include "files/Folder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <regex>
#include <sys/stat.h>

namespace pellmora::files {

namespace {

constexpr const char* moveFailure = failure::move;

// `text` with every character that means something in a regular expression escaped.
std::string escaped(std::string_view text) {
    std::string result;
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            result += '\\';
        }
        result += c;
    }
    return result;
}

// "personal-vault.json" → {"personal-vault", ".json"}; a name without an extension keeps
// all of it as the stem.
std::pair<std::string_view, std::string_view> stemAndExtension(std::string_view name) {
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot)};
}

// The sync tools' names for a conflict copy, between the stem and the extension.
const std::vector<std::string>& markers() {
    static const std::vector<std::string> patterns = {
        // Syncthing: date, time and the first seven characters of the device's id.
        R"(\.sync-conflict-[0-9]{8}-[0-9]{6}-[A-Z0-9]{7})",
        // Nextcloud and ownCloud ("conflicted copy <date> <time>"), Dropbox ("<name>'s
        // conflicted copy <date>", numbered when there are several that day).
        R"( \([^()]*conflicted copy[^()]*\)( \([0-9]+\))?)",
        // ownCloud before it took the Nextcloud form.
        R"(_conflict-[0-9]{8}-[0-9]{6})",
        // Seafile: the other side's account and the time.
        R"( \(SFConflict [^()]*\))",
    };
    return patterns;
}

bool isRegularFile(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// "name (2).json" for "name.json" and 2.
std::string numbered(const std::string& name, int number) {
    const auto [stem, extension] = stemAndExtension(name);
    return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
}

void makeKeptFolder(const std::string& kept, const std::string& copy) {
    if (::mkdir(kept.c_str(), 0700) != 0 && errno != EEXIST) {
        fail(moveFailure, copy, errno);
    }
    struct stat status {};
    if (::lstat(kept.c_str(), &status) != 0) {
        fail(moveFailure, copy, errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        fail(moveFailure, copy, ENOTDIR);
    }
}

} // namespace

bool isConflictCopyName(std::string_view name, std::string_view target) {
    const auto [stem, extension] = stemAndExtension(target);
    for (const std::string& marker : markers()) {
        const std::regex pattern(escaped(stem) + marker + escaped(extension));
        if (std::regex_match(name.begin(), name.end(), pattern)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> conflictCopiesOf(const std::string& target) {
    std::vector<std::string> copies;
    const std::string folder = folderOf(target);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return copies;
    }
    const std::string name = fileNameOf(target);
    while (const dirent* item = ::readdir(listing)) {
        if (isConflictCopyName(item->d_name, name) &&
            isRegularFile(::dirfd(listing), item->d_name)) {
            copies.push_back((folder == "/" ? "" : folder) + "/" + item->d_name);
        }
    }
    ::closedir(listing);
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::string moveIntoFolder(const std::string& copy, const std::string& kept) {
    makeKeptFolder(kept, copy);
    const std::string name = fileNameOf(copy);
    for (int number = 1; number < 1000; ++number) {
        const std::string moved = kept + "/" + (number == 1 ? name : numbered(name, number));
        if (seams::systemCalls().renameNoReplace(copy.c_str(), moved.c_str()) == 0) {
            syncFolder(kept, copy, moveFailure);
            syncFolder(folderOf(copy), copy, moveFailure);
            return moved;
        }
        if (errno != EEXIST) {
            fail(moveFailure, copy, errno);
        }
    }
    fail(moveFailure, copy, EEXIST);
}

} // namespace pellmora::files
