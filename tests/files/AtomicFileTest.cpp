// The atomic writer on the real file system: every failing step, at the same path as the
// file it must protect, for small and large contents.
#include "files/AtomicFile.h"

#include "files/ReadableFile.h"
#include "support/FileSystem.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::files;
using namespace pellmora::testing;
namespace fs = std::filesystem;

namespace {

// Every byte of a content is one repeated letter, so a file mixing the old 'o' contents with the
// new 'n' contents fails the comparison with the old text.
std::string contentOf(std::size_t size, char fill) {
    return std::string(size, fill);
}

// --- failing steps -------------------------------------------------------------------

enum class Step { writeFull, writeHalfThenFull, fsync, close, rename };

// One case of the failing-step suite. The name becomes the test's name through nameOf, the step
// picks the branch in the test's switch, and the size is the length of the replacement contents.
struct StepCase {
    const char* name;
    Step step;
    std::size_t size;
};

std::string nameOf(const ::testing::TestParamInfo<StepCase>& info) {
    return info.param.name;
}

// Found by gtest through argument-dependent lookup, so a failing case prints its name rather than
// the raw bytes of the struct.
void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

class FailingStep : public ::testing::TestWithParam<StepCase> {};

// Put in place of write through the seam. The first call of more than one byte writes only half
// (16384 asks give 8192) and returns that short count; the next call fails with ENOSPC and resets
// the flag, so the next case starts with a half write again.
ssize_t writeHalfThenNoSpace(int descriptor, const void* data, std::size_t size) {
    static thread_local bool wroteOnce = false;
    if (!wroteOnce && size > 1) {
        wroteOnce = true;
        return ::write(descriptor, data, size / 2);
    }
    wroteOnce = false;
    errno = ENOSPC;
    return -1;
}

// The old file of 20 000 bytes is saved before any seam is in place, so the check at the end can
// tell whether any of the replacement reached the vault's name.
TEST_P(FailingStep, NamesTheCauseAndLeavesOnlyTheOldFile) {
    const StepCase& c = GetParam();
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    const std::string old = contentOf(20'000, 'o');
    writeAtomically(vault.string(), asBytes(old));
    const std::string replacement = contentOf(c.size, 'n');

    std::string failure;
    // fileErrorOf runs the save and gives back the text of the file error it raised; each Failing
    // or Seam object lives only in its case block, so the system calls work again before the
    // checks below read the folder.
    const auto save = [&] {
        failure = fileErrorOf([&] { writeAtomically(vault.string(), asBytes(replacement)); });
    };
    switch (c.step) {
    case Step::writeFull: {
        Failing<&seams::SystemCalls::write, ENOSPC> writing;
        save();
        EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
        break;
    }
    case Step::writeHalfThenFull: {
        Seam seam(&seams::SystemCalls::write, &writeHalfThenNoSpace);
        save();
        EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
        break;
    }
    case Step::fsync: {
        Failing<&seams::SystemCalls::fsync, EIO> flushing;
        save();
        EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: Input/output error.");
        break;
    }
    case Step::close: {
        // A quota exceeded while closing is worded the same as a full disk, like ENOSPC on write.
        Failing<&seams::SystemCalls::close, EDQUOT> closing;
        save();
        EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
        break;
    }
    case Step::rename: {
        Failing<&seams::SystemCalls::rename, EROFS> renaming;
        save();
        EXPECT_EQ(failure,
                  "Could not save \u201Cpersonal-vault.json\u201D: the disk is read-only.");
        break;
    }
    }
    // Whichever step failed, the vault keeps its old bytes and nothing else is left beside it, so
    // a temporary file from the failed save would show up here.
    EXPECT_EQ(readAll(vault), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"});
}

constexpr std::size_t kib16 = 16 * 1024;
constexpr std::size_t mib1 = 1024 * 1024;

// The 1-byte write case fails the write outright, since writeHalfThenNoSpace never splits a single
// byte; the larger write cases go through a short write first.
INSTANTIATE_TEST_SUITE_P(AtomicFile, FailingStep,
                         ::testing::Values(StepCase{"write_1B", Step::writeFull, 1},
                                           StepCase{"write_16KiB", Step::writeHalfThenFull, kib16},
                                           StepCase{"write_1MiB", Step::writeHalfThenFull, mib1},
                                           StepCase{"fsync_1B", Step::fsync, 1},
                                           StepCase{"fsync_16KiB", Step::fsync, kib16},
                                           StepCase{"fsync_1MiB", Step::fsync, mib1},
                                           StepCase{"close_1B", Step::close, 1},
                                           StepCase{"close_16KiB", Step::close, kib16},
                                           StepCase{"close_1MiB", Step::close, mib1},
                                           StepCase{"rename_1B", Step::rename, 1},
                                           StepCase{"rename_16KiB", Step::rename, kib16},
                                           StepCase{"rename_1MiB", Step::rename, mib1}),
                         nameOf);

// The folder flush fails after the file itself was written, so only the error text and the absence
// of leftovers are checked, not which contents the vault holds.
TEST(AtomicFile, AFailedFolderFlushIsReportedAfterTheFileWasReplaced) {
    Folder folder;
    const fs::path vault = folder.path() / "vault.json";
    writeAtomically(vault.string(), asBytes("old"));
    Failing<&seams::SystemCalls::syncFolder, EIO> flushing;
    EXPECT_EQ(fileErrorOf([&] { writeAtomically(vault.string(), asBytes("new")); }),
              "Could not save \u201Cvault.json\u201D: Input/output error.");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"vault.json"});
}

// --- contents made while they are written ------------------------------------------------

TEST(AtomicFile, ContentsMadeInPiecesLandWhole) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    writeAtomically(vault.string(), asBytes("old"));
    std::string expected;
    writeAtomically(vault.string(), [&](ByteSink& file) {
        // 300 pieces of 0, 37, 74 … 11 063 bytes, each of one letter from a to z in turn: 37 × 44
        // 850 = 1 659 450 bytes in all, starting with an empty piece.
        for (int piece = 0; piece < 300; ++piece) {
            const std::string text =
                contentOf(static_cast<std::size_t>(piece) * 37, 'a' + piece % 26);
            file.write(text);
            expected += text;
        }
    });
    EXPECT_EQ(readAll(vault), expected);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"});
}

// The producer's own failure (the sealing, say) after some pieces reached the disk, and the
// disk filling up on a later piece: either way the save ends and only the old file stays.
TEST(AtomicFile, AFailureWhileThePiecesAreMadeKeepsTheOldFile) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    const std::string old = contentOf(20'000, 'o');
    writeAtomically(vault.string(), asBytes(old));

    // Builds a producer that writes 1 MiB and then 16 KiB before calling fail; fail is copied into
    // the producer so it does not refer to the parameter after twoPiecesThen returns.
    const auto twoPiecesThen = [&](const std::function<void()>& fail) {
        return [&, fail](ByteSink& file) {
            file.write(contentOf(mib1, 'n'));
            file.write(contentOf(kib16, 'n'));
            fail();
        };
    };
    // The producer's own exception comes out of writeAtomically as the same std::runtime_error,
    // not turned into a file error.
    EXPECT_THROW(writeAtomically(vault.string(),
                                 twoPiecesThen([] { throw std::runtime_error("sealing failed"); })),
                 std::runtime_error);
    EXPECT_EQ(readAll(vault), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"});

    int writes = 0;
    // The second write call fails with ENOSPC and the counter goes back to zero for later tests;
    // the lambda captures nothing, so the unary plus turns it into the plain function pointer the
    // seam takes.
    Seam seam(
        &seams::SystemCalls::write, +[](int descriptor, const void* data, std::size_t size) {
            static int calls = 0;
            if (++calls == 2) {
                calls = 0;
                errno = ENOSPC;
                return ssize_t{-1};
            }
            return ::write(descriptor, data, size);
        });
    const std::string failure =
        fileErrorOf([&] { writeAtomically(vault.string(), twoPiecesThen([&] { ++writes; })); });
    EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
    // The refused write throws out of file.write inside the producer, so the producer stops before
    // its callback runs.
    EXPECT_EQ(writes, 0); // nothing more was made after the failed write
    EXPECT_EQ(readAll(vault), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"});
}

// --- a real size limit -----------------------------------------------------------------

class FileSizeLimit : public ::testing::TestWithParam<std::size_t> {};

// The process may not grow any file past a few bytes fewer than the new contents: the
// kernel stops the write short and then refuses it, as a full disk does.
TEST_P(FileSizeLimit, StopsTheSaveAndKeepsTheOldFile) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    const std::string old = "{\"old\":true}";
    writeAtomically(vault.string(), asBytes(old));
    const std::string replacement = contentOf(GetParam(), 'n');

    // Past the size limit the kernel sends SIGXFSZ, which ends the process by default; while it is
    // ignored the write fails with EFBIG instead. The previous handler is put back after the save.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // One byte under the new size: for 16 KiB, 16 383 bytes fit and the rest is refused; for the
    // 1-byte case the limit is 0 and no byte can be written.
    limited.rlim_cur = GetParam() - 1;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const std::string failure =
        fileErrorOf([&] { writeAtomically(vault.string(), asBytes(replacement)); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // EFBIG has no wording of its own and comes out in the system's text.
    EXPECT_EQ(failure, "Could not save \u201Cpersonal-vault.json\u201D: File too large.");
    EXPECT_EQ(readAll(vault), old);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"});
}

// Case names come out as "1_bytes", "16384_bytes" and "1048576_bytes".
INSTANTIATE_TEST_SUITE_P(AtomicFile, FileSizeLimit, ::testing::Values(1, kib16, mib1),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

// --- a real full and read-only disk ------------------------------------------------------

class FullDisk : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FullDisk, RefusesTheSaveAndKeepsTheOldFile) {
    SmallDisk disk(4 * mib1);
    if (!disk.mounted()) {
        GTEST_SKIP() << "this process may not mount a file system";
    }
    const fs::path vault = disk.path() / "personal-vault.json";
    const std::string old = contentOf(3000, 'o');
    writeAtomically(vault.string(), asBytes(old));
    // The disk is filled only after the old vault is on it, so the old file exists and the next
    // save has no room.
    disk.fill();

    EXPECT_EQ(
        fileErrorOf([&] { writeAtomically(vault.string(), asBytes(contentOf(GetParam(), 'n'))); }),
        "Could not save \u201Cpersonal-vault.json\u201D: the disk is full.");
    EXPECT_EQ(readAll(vault), old);
    // "filler" is the file that fill left; besides it only the vault may remain.
    EXPECT_EQ(namesIn(disk.path()), (std::vector<std::string>{"filler", "personal-vault.json"}));
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, FullDisk, ::testing::Values(1, kib16, mib1),
                         [](const auto& info) { return std::to_string(info.param) + "_bytes"; });

TEST(AtomicFile, AReadOnlyDiskIsNamed) {
    SmallDisk disk(mib1);
    if (!disk.mounted()) {
        GTEST_SKIP() << "this process may not mount a file system";
    }
    const fs::path vault = disk.path() / "personal-vault.json";
    writeAtomically(vault.string(), asBytes("old"));
    // The old vault was saved while the disk could still be written; only the second save meets a
    // read-only disk.
    disk.makeReadOnly();
    EXPECT_EQ(fileErrorOf([&] { writeAtomically(vault.string(), asBytes("new")); }),
              "Could not save \u201Cpersonal-vault.json\u201D: the disk is read-only.");
    EXPECT_EQ(readAll(vault), "old");
}

// --- create only -----------------------------------------------------------------------

TEST(AtomicFile, ACreateNeverReplacesAnything) {
    Folder folder;
    const fs::path target = folder.path() / "personal-vault.json";
    // Three things that hold the name: a regular file, a folder, and a link to a name that does
    // not exist. A refused create must treat even the dangling link as taken.
    const std::vector<std::pair<const char*, std::function<void()>>> items = {
        {"a file",
         [&] {
             writePlain(target, "someone's vault");
         }},
        {"a folder",
         [&] {
             fs::create_directory(target);
         }},
        {"a dangling link",
         [&] {
             fs::create_symlink(folder.path() / "nowhere", target);
         }},
    };
    for (const auto& [what, plant] : items) {
        plant();
        EXPECT_THROW(writeAtomically(target.string(), asBytes("new"), Existing::refuse), ItemExists)
            << what;
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"personal-vault.json"}) << what;
        // Each planted item is removed so the next one starts from an empty folder; for the link,
        // fs::remove removes the link itself.
        fs::remove(target);
    }
    // Once the name is free the create goes through, and the new file is readable and writable by
    // its owner alone.
    writeAtomically(target.string(), asBytes("new"), Existing::refuse);
    EXPECT_EQ(readAll(target), "new");
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

// --- through a symbolic link -------------------------------------------------------------

// A vault kept in a synced folder through a link: the link's final target is replaced, in
// its own folder, and the link stays, whatever form the link takes.
struct LinkCase {
    // Makes the link at the vault's usual location in the way the case names, so that it leads to
    // the target.
    const char* name;
    std::function<void(const fs::path& location, const fs::path& target)> link;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class ThroughALink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(ThroughALink, ReplacesTheFinalTargetAndKeepsTheLink) {
    Folder folder;
    fs::create_directories(folder.path() / "data" / "Pellmora");
    fs::create_directories(folder.path() / "synced");
    const fs::path location = folder.path() / "data" / "Pellmora" / "personal-vault.json";
    const fs::path target = folder.path() / "synced" / "personal-vault.json";
    writePlain(target, "old");
    GetParam().link(location, target);

    // Saved twice, so the second save also goes through whatever the first save left at the
    // location and must find the link still there.
    writeAtomically(location.string(), asBytes("new"));
    writeAtomically(location.string(), asBytes("newer"));

    // In the LinkedFolder case only the folder is a link, so either form counts as the link made
    // by the case.
    EXPECT_TRUE(fs::is_symlink(location) || fs::is_symlink(location.parent_path())); // as made
    EXPECT_EQ(readAll(target), "newer");
    EXPECT_EQ(fs::canonical(location), fs::canonical(target));
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // Nothing but the vault is left in the target's folder after the two saves.
    EXPECT_EQ(namesIn(folder.path() / "synced"), std::vector<std::string>{"personal-vault.json"});
}

INSTANTIATE_TEST_SUITE_P(
    AtomicFile, ThroughALink,
    ::testing::Values(LinkCase{"Absolute",
                               [](const fs::path& location, const fs::path& target) {
                                   fs::create_symlink(target, location);
                               }},
                      LinkCase{"Relative",
                               [](const fs::path& location, const fs::path&) {
                                   // Relative to the link's own folder, data/Pellmora: two levels
                                   // up, then into synced.
                                   fs::create_symlink("../../synced/personal-vault.json", location);
                               }},
                      // A link to a link in another folder, relative to its own folder.
                      LinkCase{"Chain",
                               [](const fs::path& location, const fs::path& target) {
                                   // The middle link sits in the test folder, so its relative text
                                   // "synced/personal-vault.json" resolves from there and not from
                                   // the vault's folder.
                                   const fs::path middle =
                                       target.parent_path().parent_path() / "middle.json";
                                   fs::create_symlink("synced/personal-vault.json", middle);
                                   fs::create_symlink(middle, location);
                               }},
                      // The folder is a link, the file is not.
                      LinkCase{"LinkedFolder",
                               [](const fs::path& location, const fs::path& target) {
                                   // The Pellmora folder is still empty here, so fs::remove can
                                   // take it away and free the name for the folder link.
                                   fs::remove(location.parent_path());
                                   fs::create_directory_symlink(target.parent_path(),
                                                                location.parent_path());
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

// A rename that fails through a link leaves the link, its target's old contents and no leftover in
// the folder.
TEST(AtomicFile, AFailedSaveThroughALinkLeavesTheLinkAndItsTarget) {
    Folder folder;
    const fs::path target = folder.path() / "synced.json";
    const fs::path location = folder.path() / "personal-vault.json";
    writePlain(target, "old");
    fs::create_symlink(target, location);
    Failing<&seams::SystemCalls::rename, EIO> renaming;
    EXPECT_EQ(fileErrorOf([&] { writeAtomically(location.string(), asBytes("new")); }),
              "Could not save \u201Cpersonal-vault.json\u201D: Input/output error.");
    EXPECT_TRUE(fs::is_symlink(location));
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"personal-vault.json", "synced.json"}));
}

// The link's target went away while the vault was open (a sync tool between two steps):
// the save puts the file back where the link points, and the link keeps pointing there.
TEST(AtomicFile, ASaveThroughALinkWhoseTargetWentAwayWritesWhereItPoints) {
    // The link is made with relative text and nothing at its target; the save creates synced.json
    // where the link points.
    Folder folder;
    const fs::path target = folder.path() / "synced.json";
    const fs::path location = folder.path() / "personal-vault.json";
    fs::create_symlink("synced.json", location);
    writeAtomically(location.string(), asBytes("new"));
    EXPECT_TRUE(fs::is_symlink(location));
    EXPECT_EQ(readAll(target), "new");
}

// Two links that point at each other; the save fails with ELOOP in the system's text and the link
// stays.
TEST(AtomicFile, ALoopOfLinksIsNamed) {
    Folder folder;
    const fs::path location = folder.path() / "personal-vault.json";
    fs::create_symlink("other.json", location);
    fs::create_symlink("personal-vault.json", folder.path() / "other.json");
    EXPECT_EQ(fileErrorOf([&] { writeAtomically(location.string(), asBytes("new")); }),
              "Could not save \u201Cpersonal-vault.json\u201D: Too many levels of symbolic links.");
    EXPECT_TRUE(fs::is_symlink(location));
}

// --- leftovers ---------------------------------------------------------------------------

TEST(AtomicFile, RemovesOnlyLeftoversNoSaveHolds) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    writePlain(vault, "vault");
    // Names that only look like a leftover: the user's own files stay.
    for (const char* name : {"personal-vault.json.backup", ".personal-vault.json.saving-abc",
                             ".other.json.saving-abcdef"}) {
        writePlain(folder.path() / name, "x");
    }
    writePlain(folder.path() / ".personal-vault.json.saving-Ab12cD", "crashed save");
    writePlain(folder.path() / ".personal-vault.json.saving-zzzzzz", "running save");
    fs::create_symlink(vault, folder.path() / ".personal-vault.json.saving-LINK00");
    // A save still running in another process holds its file locked.
    const int running =
        ::open((folder.path() / ".personal-vault.json.saving-zzzzzz").c_str(), O_RDONLY);
    // flock locks belong to an open file description, so this lock conflicts with one the cleanup
    // takes on its own open even in the same process, as a save in another process would.
    ASSERT_EQ(::flock(running, LOCK_EX), 0);

    removeLeftovers(vault.string());
    ::close(running);

    // Of the leftover-shaped names, only the unlocked regular file ending in Ab12cD is gone; the
    // locked file and the link stay.
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{
                  ".other.json.saving-abcdef", ".personal-vault.json.saving-LINK00",
                  ".personal-vault.json.saving-abc", ".personal-vault.json.saving-zzzzzz",
                  "personal-vault.json", "personal-vault.json.backup"}));
    EXPECT_EQ(readAll(vault), "vault");
}

// --- reading a file named from outside ---------------------------------------------------

TEST(ReadableFile, OpensFifosDevicesAndFoldersAtOnceAndTellsTheirKind) {
    Folder folder;
    const fs::path fifo = folder.path() / "backup.pellmoravault";
    // Opening a FIFO for reading normally waits for a writer; no writer ever comes here, so the
    // constructor must not wait.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), folder.path()}) {
        ReadableFile file(path.string()); // returns at once: nobody writes to the FIFO
        EXPECT_FALSE(file.isRegular()) << path;
    }
    const fs::path regular = folder.path() / "file";
    writePlain(regular, "0123456789");
    ReadableFile file(regular.string());
    EXPECT_TRUE(file.isRegular());
    EXPECT_EQ(file.size(), 10u);
    EXPECT_EQ(file.readAtMost(3).size(), 4u);
    // The message names only the file, not its folder, and gives ENOENT in the system's text.
    EXPECT_EQ(fileErrorOf([&] { ReadableFile missing((folder.path() / "missing").string()); }),
              "Could not read \u201Cmissing\u201D: No such file or directory.");
}

} // namespace
