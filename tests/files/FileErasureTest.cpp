// Erasing a plain-text export: the bytes are overwritten before the name goes, and every
// failing step leaves the file where it was and says why.
#include "files/FileErasure.h"

#include "support/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::files;
using namespace pellmora::testing;
namespace fs = std::filesystem;

namespace {

const std::string secretRows =
    "name,url,username,password,note\nMail,https://m.example,me,hunter2,\n";

TEST(FileErasure, OverwritesEveryByteWithZerosThenRemovesTheName) {
    Folder folder;
    const fs::path path = folder.path() / "passwords.csv";
    std::string text;
    while (text.size() < 200'000) { // several pieces of the overwrite
        text += secretRows;
    }
    writePlain(path, text);
    // A second name for the same file shows what the erasure left in its blocks.
    const fs::path witness = folder.path() / "witness";
    ASSERT_EQ(::link(path.c_str(), witness.c_str()), 0);

    eraseFile(path.string());

    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(readAll(witness), std::string(text.size(), '\0'));
}

TEST(FileErasure, RemovesAnEmptyFile) {
    Folder folder;
    const fs::path path = folder.path() / "empty.csv";
    writePlain(path, "");
    eraseFile(path.string());
    EXPECT_FALSE(fs::exists(path));
}

struct KindCase {
    const char* name;
    std::function<void(const fs::path& item, const fs::path& other)> make;
};

TEST(FileErasure, RefusesWhatIsNotARegularFileBeforeWritingAnything) {
    const KindCase cases[] = {
        {"a folder",
         [](const fs::path& item, const fs::path&) {
             fs::create_directory(item);
         }},
        {"a link to the export",
         [](const fs::path& item, const fs::path& other) {
             fs::create_symlink(other, item);
         }},
        {"a FIFO",
         [](const fs::path& item, const fs::path&) {
             ::mkfifo(item.c_str(), 0600);
         }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        const fs::path item = folder.path() / "passwords.csv";
        const fs::path other = folder.path() / "real.csv";
        writePlain(other, secretRows);
        c.make(item, other);
        EXPECT_EQ(fileErrorOf([&] { eraseFile(item.string()); }),
                  "Could not delete \u201Cpasswords.csv\u201D: it is not a regular file.");
        EXPECT_TRUE(fs::exists(fs::symlink_status(item)));
        EXPECT_EQ(readAll(other), secretRows);
    }
}

TEST(FileErasure, AMissingFileIsNamed) {
    Folder folder;
    EXPECT_EQ(fileErrorOf([&] { eraseFile((folder.path() / "gone.csv").string()); }),
              "Could not delete \u201Cgone.csv\u201D: No such file or directory.");
}

enum class Step { write, fsync, close, unlink, folderFlush };

struct StepCase {
    const char* name;
    Step step;
    const char* failure;
    bool removed; // whether the name was gone when the step failed
};

// A row is shown by its name, not as a dump of its pointers.
void PrintTo(const StepCase& row, std::ostream* out) {
    *out << row.name;
}

class FailingErasureStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FailingErasureStep, IsNeverTakenForSuccess) {
    const StepCase& c = GetParam();
    Folder folder;
    const fs::path path = folder.path() / "passwords.csv";
    writePlain(path, secretRows);
    std::string failure;
    const auto erase = [&] {
        failure = fileErrorOf([&] { eraseFile(path.string()); });
    };
    switch (c.step) {
    case Step::write: {
        Seam seam(
            &seams::SystemCalls::write, +[](int, const void*, std::size_t) -> ssize_t {
                errno = ENOSPC;
                return -1;
            });
        erase();
        break;
    }
    case Step::fsync: {
        Seam seam(
            &seams::SystemCalls::fsync, +[](int) {
                errno = EIO;
                return -1;
            });
        erase();
        break;
    }
    case Step::close: {
        Seam seam(
            &seams::SystemCalls::close, +[](int descriptor) {
                ::close(descriptor);
                errno = EIO;
                return -1;
            });
        erase();
        break;
    }
    case Step::unlink: {
        Seam seam(
            &seams::SystemCalls::unlink, +[](const char*) {
                errno = EACCES;
                return -1;
            });
        erase();
        break;
    }
    case Step::folderFlush: {
        Seam seam(
            &seams::SystemCalls::syncFolder, +[](int) {
                errno = EIO;
                return -1;
            });
        erase();
        break;
    }
    }
    EXPECT_EQ(failure, c.failure);
    EXPECT_EQ(fs::exists(path), !c.removed);
}

INSTANTIATE_TEST_SUITE_P(
    FileErasure, FailingErasureStep,
    ::testing::Values(
        StepCase{"write", Step::write,
                 "Could not delete \u201Cpasswords.csv\u201D: the disk is full.", false},
        StepCase{"fsync", Step::fsync,
                 "Could not delete \u201Cpasswords.csv\u201D: Input/output error.", false},
        StepCase{"close", Step::close,
                 "Could not delete \u201Cpasswords.csv\u201D: Input/output error.", false},
        StepCase{"unlink", Step::unlink,
                 "Could not delete \u201Cpasswords.csv\u201D: Permission denied.", false},
        StepCase{"folder_flush", Step::folderFlush,
                 "Could not delete \u201Cpasswords.csv\u201D: Input/output error.", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileErasure, AReadOnlyDiskKeepsTheFileAndSaysSo) {
    SmallDisk disk(1024 * 1024);
    if (!disk.mounted()) {
        GTEST_SKIP() << "this process may not mount a file system";
    }
    const fs::path path = disk.path() / "passwords.csv";
    writePlain(path, secretRows);
    disk.makeReadOnly();
    EXPECT_EQ(fileErrorOf([&] { eraseFile(path.string()); }),
              "Could not delete \u201Cpasswords.csv\u201D: the disk is read-only.");
    EXPECT_EQ(readAll(path), secretRows);
}

} // namespace
