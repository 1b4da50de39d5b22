#pragma once

// Real folders and disks for the tests of the file layer: a throw-away folder, a small tmpfs
// that can be filled or made read-only, and (SystemCallSeams.h) a failing system call at a
// chosen step.
#include "files/AtomicFile.h"
#include "support/SystemCallSeams.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace pellmora::testing {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void writePlain(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Every name in the folder, sorted, so a leftover temporary file cannot hide.
inline std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The sentence of the FileError that `step` throws, or "no failure".
inline std::string fileErrorOf(const std::function<void()>& step) {
    try {
        step();
    } catch (const files::FileError& error) {
        return error.what();
    }
    return "no failure";
}

// A folder of its own under the temporary folder, removed with everything in it.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "file-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A small tmpfs in a mount namespace of this test process alone; it goes when the process
// ends. Needs the right to mount, which root has on an ordinary machine.
class SmallDisk {
public:
    explicit SmallDisk(std::size_t bytes) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return;
        }
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        mounted_ = ::mount("tmpfs", folder_.path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(folder_.path().c_str(), MNT_DETACH);
        }
    }
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return folder_.path(); }
    void makeReadOnly() {
        ASSERT_EQ(
            ::mount(nullptr, folder_.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    // Takes every byte left.
    void fill() {
        const int descriptor = ::open((path() / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'f');
        while (::write(descriptor, block.data(), block.size()) > 0) {
        }
        while (::write(descriptor, block.data(), 1) > 0) {
        }
        ::close(descriptor);
    }

private:
    Folder folder_;
    bool mounted_ = false;
};

} // namespace pellmora::testing
