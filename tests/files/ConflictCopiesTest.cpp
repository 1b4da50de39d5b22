// The copies that file-sync tools leave beside the vault: found by their names, and moved
// aside once merged without ever replacing or deleting anything.
#include "files/ConflictCopies.h"

#include "support/FileSystem.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace pellmora;
using namespace pellmora::files;
using namespace pellmora::testing;

namespace {

// A file name and whether it must count as a conflict copy of personal-vault.json.
struct NameCase {
    const char* name;
    bool copy;
};

TEST(ConflictCopies, AreTheSyncToolsNamesForThisFileOnly) {
    // A copy keeps the target's stem and its .json ending, with the tool's marker between them; a
    // user's "(1)", another extension, a trailing .tmp, a short timestamp or another stem is
    // refused, and the stem is matched as plain text, not as a pattern.
    const NameCase cases[] = {
        {"personal-vault.sync-conflict-20261217-101010-ABCDEFG.json", true}, // Syncthing
        {"personal-vault (conflicted copy 2026-12-17 101010).json", true},   // Nextcloud
        {"personal-vault (Name's conflicted copy 2026-12-17).json", true},   // Dropbox
        {"personal-vault (Name\u2019s conflicted copy 2026-12-17) (1).json", true},
        {"personal-vault_conflict-20261217-101010.json", true},                        // ownCloud
        {"personal-vault (SFConflict me@example.com 2026-12-17-10-10-10).json", true}, // Seafile
        {"personal-vault.json", false},
        {".personal-vault.json.lock", false},
        {".personal-vault.json.saving-Ab12Cd", false},
        {"personal-vault.json.bak", false},
        {"personal-vault (1).json", false}, // a copy the user made
        {"personal-vault.sync-conflict-20261217-101010-ABCDEFG.json.tmp", false},
        {"personal-vault.sync-conflict-2026-ABCDEFG.json", false},
        {"other-vault.sync-conflict-20261217-101010-ABCDEFG.json", false},
        {"personalXvault.sync-conflict-20261217-101010-ABCDEFG.json", false}, // "-" is no pattern
        {"personal-vault (conflicted copy 2026-12-17 101010).csv", false},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(isConflictCopyName(c.name, "personal-vault.json"), c.copy) << c.name;
    }
    // For a target without an extension the copy's name ends with the tool's marker.
    EXPECT_TRUE(isConflictCopyName("vault.sync-conflict-20261217-101010-ABCDEFG", "vault"));
}

TEST(ConflictCopies, AreRegularFilesBesideTheTarget) {
    Folder folder;
    const fs::path vault = folder.path() / "personal-vault.json";
    writePlain(vault, "vault");
    const std::string syncthing = "personal-vault.sync-conflict-20261217-101010-ABCDEFG.json";
    const std::string dropbox = "personal-vault (Name's conflicted copy 2026-12-17).json";
    writePlain(folder.path() / syncthing, "copy");
    writePlain(folder.path() / dropbox, "copy");
    writePlain(folder.path() / "notes.txt", "other");
    // A folder and a link carry copy names but must not be listed: only regular files count.
    fs::create_directory(folder.path() / "personal-vault (conflicted copy 2026-12-17 1).json");
    fs::create_symlink(vault, folder.path() / "personal-vault_conflict-20261217-101010.json");

    // Full paths are expected in byte order of the names: after "personal-vault" the space sorts
    // before the dot.
    EXPECT_EQ(conflictCopiesOf(vault.string()),
              (std::vector<std::string>{(folder.path() / dropbox).string(),
                                        (folder.path() / syncthing).string()}));
    // A target whose folder does not exist gives an empty list rather than an error.
    EXPECT_TRUE(conflictCopiesOf((folder.path() / "missing" / "vault.json").string()).empty());
}

// Three copies of the same name go into the kept folder one after another; none replaces an
// earlier one.
TEST(ConflictCopies, MoveIntoAPrivateFolderWithoutReplacingAnything) {
    Folder folder;
    const fs::path kept = folder.path() / keptCopiesFolder;
    const std::string name = "personal-vault.sync-conflict-20261217-101010-ABCDEFG.json";
    for (const char* text : {"first", "second", "third"}) {
        writePlain(folder.path() / name, text);
        moveIntoFolder((folder.path() / name).string(), kept.string());
    }
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{keptCopiesFolder});
    // The first copy keeps its name; later ones get " (2)" and " (3)" before the extension.
    EXPECT_EQ(readAll(kept / name), "first");
    EXPECT_EQ(readAll(kept / "personal-vault.sync-conflict-20261217-101010-ABCDEFG (2).json"),
              "second");
    EXPECT_EQ(readAll(kept / "personal-vault.sync-conflict-20261217-101010-ABCDEFG (3).json"),
              "third");
    struct stat status {};
    ASSERT_EQ(::stat(kept.c_str(), &status), 0);
    // The kept folder is made readable only by its owner.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST(ConflictCopies, AFailedMoveSaysWhyAndLeavesTheCopy) {
    Folder folder;
    const fs::path copy = folder.path() / "personal-vault_conflict-20261217-101010.json";
    writePlain(copy, "copy");
    {
        Failing<&seams::SystemCalls::renameNoReplace, EROFS> renaming;
        EXPECT_EQ(fileErrorOf([&] {
                      moveIntoFolder(copy.string(), (folder.path() / keptCopiesFolder).string());
                  }),
                  "Could not move \u201Cpersonal-vault_conflict-20261217-101010.json\u201D: the "
                  "disk is read-only.");
    }
    EXPECT_EQ(readAll(copy), "copy");
    // A file where the kept folder should be is not replaced either.
    writePlain(folder.path() / "elsewhere", "mine");
    // fs::remove is quiet if the kept folder is absent and removes it if the failed move left it
    // empty, freeing the name for a plain file.
    fs::remove(folder.path() / keptCopiesFolder);
    writePlain(folder.path() / keptCopiesFolder, "a file of the user's");
    // The kept name holds a regular file, so the move fails with ENOTDIR and leaves both the copy
    // and that file as they were.
    EXPECT_EQ(fileErrorOf([&] {
                  moveIntoFolder(copy.string(), (folder.path() / keptCopiesFolder).string());
              }),
              "Could not move \u201Cpersonal-vault_conflict-20261217-101010.json\u201D: Not a "
              "directory.");
    EXPECT_EQ(readAll(copy), "copy");
    EXPECT_EQ(readAll(folder.path() / keptCopiesFolder), "a file of the user's");
}

} // namespace
