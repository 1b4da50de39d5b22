// Reading the export file itself: once, from one descriptor, within the size limit.
#include "imports/ExportReader.h"
#include "support/Failures.h"
#include "support/FileSystem.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pellmora;
using namespace pellmora::imports;
using pellmora::testing::failureOf;
using pellmora::testing::Folder;
namespace fs = std::filesystem;

namespace {

const std::string rows = "name,url,username,password,note\nMail,https://m.example,me,hunter2,\n";

// readExportFile returns the byte-order mark untouched, yet readExport still finds the one login,
// so the mark is dropped when the text is parsed.
TEST(ExportFile, ReadsTheBytesAsTheyAre) {
    Folder folder;
    const fs::path path = folder.path() / "Chrome Passwords.csv";
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF" << rows;
    const crypto::SecretBytes bytes = readExportFile(path.string());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "\xEF\xBB\xBF" + rows);
    EXPECT_EQ(readExport(asText(bytes)).logins.size(), 1u);
}

// Each case makes something different at the same path and expects the exact sentence its failure
// carries.
TEST(ExportFile, RefusesWhatCannotBeAnExport) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string failure;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& path) { fs::create_directory(path); },
         "Choose the exported file itself, not a folder or a device."},
        {"a FIFO", [](const fs::path& path) { ::mkfifo(path.c_str(), 0600); },
         "Choose the exported file itself, not a folder or a device."},
        {"a file one byte over the limit",
         [](const fs::path& path) {
             // Writing the rows and then growing the file gives the smallest size that must be
             // refused; with AFileAtTheLimitIsRead it pins the limit as inclusive.
             std::ofstream(path, std::ios::binary) << rows;
             fs::resize_file(path, maximumExportSize + 1); // sparse: nothing is written
         },
         "The file exceeds the supported size."},
        {"nothing at the path", [](const fs::path&) {},
         "Could not read \u201Cexport.csv\u201D: No such file or directory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Folder for each case, so nothing made by an earlier case is left at the path.
        Folder folder;
        const fs::path path = folder.path() / "export.csv";
        c.make(path);
        EXPECT_EQ(failureOf([&] { readExportFile(path.string()); }), c.failure);
    }
}

// Exactly maximumExportSize bytes are accepted, and the zero-filled tail past the rows is returned
// with the rest.
TEST(ExportFile, AFileAtTheLimitIsRead) {
    Folder folder;
    const fs::path path = folder.path() / "export.csv";
    std::ofstream(path, std::ios::binary) << rows;
    fs::resize_file(path, maximumExportSize);
    EXPECT_EQ(readExportFile(path.string()).size(), maximumExportSize);
}

} // namespace
