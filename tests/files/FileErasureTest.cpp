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

// What is left in a file's blocks, read through a descriptor held open across the erasure.
class Witness {
public:
    explicit Witness(const fs::path& path)
        : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Witness() { ::close(descriptor_); }
    Witness(const Witness&) = delete;
    Witness& operator=(const Witness&) = delete;

    std::string contents(std::size_t size) const {
        std::string text(size, 'x');
        const ssize_t read = ::pread(descriptor_, text.data(), size, 0);
        text.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
        return text;
    }

private:
    int descriptor_;
};

TEST(FileErasure, OverwritesEveryByteWithZerosThenRemovesTheName) {
    Folder folder;
    const fs::path path = folder.path() / "passwords.csv";
    std::string text;
    while (text.size() < 200'000) { // several pieces of the overwrite
        text += secretRows;
    }
    writePlain(path, text);
    const Witness witness(path);

    eraseFile(path.string());

    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    EXPECT_EQ(witness.contents(text.size()), std::string(text.size(), '\0'));
}

// A file with a second name: zeros written through one would empty the other without a
// word, so nothing is written and both names stay.
TEST(FileErasure, RefusesAFileWithOtherNames) {
    Folder folder;
    const fs::path path = folder.path() / "passwords.csv";
    const fs::path other = folder.path() / "copy.csv";
    writePlain(path, secretRows);
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    EXPECT_EQ(fileErrorOf([&] { eraseFile(path.string()); }),
              "\u201Cpasswords.csv\u201D has other names; delete it in your file manager.");
    EXPECT_EQ(readAll(path), secretRows);
    EXPECT_EQ(readAll(other), secretRows);
}

// A symbolic link is not the export: the file it points at is neither emptied nor removed,
// and neither is the link.
TEST(FileErasure, RefusesASymbolicLink) {
    Folder folder;
    const fs::path link = folder.path() / "passwords.csv";
    const fs::path target = folder.path() / "real.csv";
    writePlain(target, secretRows);
    fs::create_symlink(target, link);
    EXPECT_EQ(fileErrorOf([&] { eraseFile(link.string()); }),
              "\u201Cpasswords.csv\u201D is a link, not the export itself.");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(target), secretRows);
}

// Runs `step` as a user who may write the file but not the folder it is in. Root writes
// every folder, so root plays an ordinary user (nobody) for the step; anyone else meets a
// folder without write permission.
void inAFolderThatCannotBeWritten(const fs::path& folder, const fs::path& file,
                                  const std::function<void()>& step) {
    constexpr uid_t nobody = 65534;
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
        fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
        ASSERT_EQ(::seteuid(nobody), 0);
    } else {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    step();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    } else {
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// The zeros reached the disk but the name could not go: the sentence says the contents are
// gone, and the file that is left holds nothing but zeros.
TEST(FileErasure, AFolderThatCannotBeWrittenKeepsTheNameButNotTheContents) {
    Folder folder;
    const fs::path path = folder.path() / "passwords.csv";
    writePlain(path, secretRows);
    std::string failure;
    inAFolderThatCannotBeWritten(folder.path(), path,
                                 [&] { failure = fileErrorOf([&] { eraseFile(path.string()); }); });
    EXPECT_EQ(failure, "Could not delete \u201Cpasswords.csv\u201D: Permission denied. Its "
                       "contents are already gone: only zeros are left in it.");
    EXPECT_EQ(readAll(path), std::string(secretRows.size(), '\0'));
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
        Failing<&seams::SystemCalls::write, ENOSPC> writing;
        erase();
        break;
    }
    case Step::fsync: {
        Failing<&seams::SystemCalls::fsync, EIO> flushing;
        erase();
        break;
    }
    case Step::close: {
        Failing<&seams::SystemCalls::close, EIO> closing;
        erase();
        break;
    }
    case Step::unlink: {
        Failing<&seams::SystemCalls::unlink, EACCES> removing;
        erase();
        break;
    }
    case Step::folderFlush: {
        Failing<&seams::SystemCalls::syncFolder, EIO> flushingTheFolder;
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
                 "Could not delete \u201Cpasswords.csv\u201D: Permission denied. Its contents are "
                 "already gone: only zeros are left in it.",
                 false},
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
