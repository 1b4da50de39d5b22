// After a whole session through the real screens (create, add, reveal, copy, edit, export,
// lock), the process's own memory holds no copy of any secret: not the vault passphrase,
// not the export passphrase, not the vault key, not any password, in UTF-8 or UTF-16.
#include "../ui/SheetFixture.h"
#include "platform/VaultFile.h"
#include "vault/VaultCrypto.h"

#include <QListWidget>
#include <QThreadPool>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/mman.h>
#include <unistd.h>

namespace pellmora::testing {
namespace {

// Pages of the test's own that the scan skips: the secrets it looks for and the buffer it
// reads into. Everything else of the process is scanned.
class PrivatePages {
public:
    explicit PrivatePages(std::size_t size)
        : size_(size)
        , data_(static_cast<char*>(
              ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {}
    ~PrivatePages() { ::munmap(data_, size_); }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool contains(std::uintptr_t start, std::uintptr_t end) const {
        const auto begin = reinterpret_cast<std::uintptr_t>(data_);
        return start < begin + size_ && end > begin;
    }

private:
    std::size_t size_;
    char* data_;
};

struct Needle {
    std::string name;
    char* bytes; // inside the private pages
    std::size_t length;
};

// Secrets made at run time inside the private pages, each also as UTF-16.
class Needles {
public:
    Needles()
        : pages_(1 << 16) {}

    // A random printable secret of `length` characters.
    QString make(const std::string& name, std::size_t length) {
        static std::mt19937 random(std::random_device{}());
        const std::string alphabet =
            "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789#%&*+=?@";
        std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
        char* text = reserve(length);
        for (std::size_t i = 0; i < length; ++i) {
            text[i] = alphabet[pick(random)];
        }
        add(name, text, length);
        return QString::fromLatin1(text, static_cast<qsizetype>(length));
    }
    void addBytes(const std::string& name, ByteView bytes) {
        char* copy = reserve(bytes.size());
        std::memcpy(copy, bytes.data(), bytes.size());
        needles_.push_back({name, copy, bytes.size()});
    }
    const std::vector<Needle>& all() const { return needles_; }
    const PrivatePages& pages() const { return pages_; }

private:
    char* reserve(std::size_t length) {
        char* start = pages_.data() + used_;
        used_ += length;
        return start;
    }
    void add(const std::string& name, const char* text, std::size_t length) {
        needles_.push_back({name + " (UTF-8)", const_cast<char*>(text), length});
        char* wide = reserve(2 * length);
        for (std::size_t i = 0; i < length; ++i) {
            wide[2 * i] = text[i];
            wide[2 * i + 1] = 0;
        }
        needles_.push_back({name + " (UTF-16)", wide, 2 * length});
    }

    PrivatePages pages_;
    std::size_t used_ = 0;
    std::vector<Needle> needles_;
};

struct Region {
    std::uintptr_t start;
    std::uintptr_t end;
    std::string name;
};

std::vector<Region> readableRegions() {
    std::vector<Region> regions;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, name;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        if (permissions[0] != 'r' || name == "[vvar]" || name == "[vsyscall]") {
            continue;
        }
        const std::size_t dash = range.find('-');
        regions.push_back({std::stoull(range.substr(0, dash), nullptr, 16),
                           std::stoull(range.substr(dash + 1), nullptr, 16), name});
    }
    return regions;
}

// The sanitizer build reserves terabytes of address space for AddressSanitizer's shadow
// (one byte per eight of memory, telling which bytes may be touched) and its allocator's
// regions. The shadow holds no user data, and every allocator block the program uses is
// reached through its own, far smaller mappings; reading terabytes would take hours. No
// mapping of a normal build comes near this size.
bool isSanitizerReservation(const Region& region) {
    constexpr std::uintptr_t terabyte = std::uintptr_t{1} << 40;
    return region.end - region.start >= terabyte;
}

// Every place a needle occurs in the process's readable memory outside the private pages.
std::vector<std::string> findNeedles(const Needles& needles) {
    PrivatePages buffer(1 << 20);
    const int memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(memory, 0);
    std::vector<std::string> found;
    std::size_t longest = 0;
    for (const Needle& needle : needles.all()) {
        longest = std::max(longest, needle.length);
    }
    for (const Region& region : readableRegions()) {
        if (needles.pages().contains(region.start, region.end) ||
            buffer.contains(region.start, region.end) || isSanitizerReservation(region)) {
            continue;
        }
        // Pieces overlap by the longest needle, so nothing is missed at a boundary.
        for (std::uintptr_t at = region.start; at < region.end;) {
            const std::size_t want = std::min<std::uintptr_t>(buffer.size(), region.end - at);
            const ssize_t got = ::pread(memory, buffer.data(), want, static_cast<off_t>(at));
            if (got <= 0) {
                break; // pages that cannot be read (guard pages, device memory)
            }
            for (const Needle& needle : needles.all()) {
                const void* hit = ::memmem(buffer.data(), static_cast<std::size_t>(got),
                                           needle.bytes, needle.length);
                if (hit != nullptr) {
                    std::ostringstream where;
                    where << needle.name << " at 0x" << std::hex
                          << at + (static_cast<const char*>(hit) - buffer.data()) << " in "
                          << (region.name.empty() ? "anonymous memory" : region.name);
                    found.push_back(where.str());
                }
            }
            if (static_cast<std::size_t>(got) < want || at + got >= region.end) {
                break;
            }
            at += static_cast<std::size_t>(got) - (longest - 1);
        }
    }
    ::close(memory);
    ::explicit_bzero(buffer.data(), buffer.size());
    return found;
}

class SecretScan : public SheetTest {};

TEST_F(SecretScan, NoSecretSurvivesALock) {
    Needles needles;
    start();
    // Kept for the second unlock: the test's one long-lived copy, in Qt's heap like the
    // field's own. It is dropped before the scan.
    QString vaultPassphrase = needles.make("vault passphrase", 24);
    field("Vault passphrase")->setText(vaultPassphrase);
    field("Confirm passphrase")->setText(vaultPassphrase);
    click("Create personal vault");
    ASSERT_TRUE(waitUntil([this] { return window->home() && window->home()->isVisible(); }))
        << store().message().toStdString();
    {
        const EncryptedVault vault =
            VaultCrypto::decode(VaultFile::read(store().location(), VaultCrypto::inputLimit));
        needles.addBytes("vault key", store().keyStorageForTesting());
    }

    // Three logins, one with a password short enough for a string's inline buffer.
    const auto add = [&](const char* title, std::size_t length) {
        click("Add login");
        ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
        control<QLineEdit>("Title", home().editor())->setText(QString::fromLatin1(title));
        control<QLineEdit>("Password", home().editor())
            ->setText(needles.make(std::string("password of ") + title, length));
        click("Save login", home().editor());
        ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));
    };
    add("Mail", 12);
    add("Bank", 20);
    add("Forum", 40);
    ASSERT_EQ(store().entries().size(), 3u);

    // Reveal and copy the bank's password, then change it.
    auto* list = control<QListWidget>("Personal vault");
    list->setCurrentItem(list->findItems("Bank", Qt::MatchExactly).front());
    click("Reveal");
    click("Copy password");
    click("Edit login");
    ASSERT_TRUE(waitUntil([this] { return home().editor() && home().editor()->isVisible(); }));
    control<QLineEdit>("Password", home().editor())
        ->setText(needles.make("changed password of Bank", 22));
    click("Save login", home().editor());
    ASSERT_TRUE(waitUntil([this] { return home().editor() == nullptr; }));

    // An encrypted export under its own passphrase.
    openSettings();
    {
        const QString words = needles.make("export passphrase", 26);
        control<QLineEdit>("New backup passphrase (16+ characters)", settings())->setText(words);
        control<QLineEdit>("Confirm backup passphrase", settings())->setText(words);
    }
    savePath = files.filePath("Pellmora-Personal.pellmoravault");
    click("Export encrypted backup…", settings());
    ASSERT_TRUE(waitUntil([&] { return savePanels == 1 && !store().busy(); }));
    settle();
    ASSERT_TRUE(QFile::exists(savePath));

    // Lock, unlock through the screen with the same passphrase, look at a password again,
    // lock for good.
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return !window->home(); }));
    field("Vault passphrase")->setText(vaultPassphrase);
    click("Unlock");
    ASSERT_TRUE(waitUntil([this] { return window->home() && window->home()->isVisible(); }))
        << store().message().toStdString();
    auto* reopened = control<QListWidget>("Personal vault");
    reopened->setCurrentItem(reopened->findItems("Mail", Qt::MatchExactly).front());
    click("Reveal");
    store().lock();
    ASSERT_TRUE(waitUntil([this] { return !window->home(); }));
    vaultPassphrase = QString();
    // The lock's deferred deletions, which the application's own event loop runs as it
    // returns to its top level (processEvents from inside a test never does), then its
    // stack burn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Work the lock left to run (a late file event, a pool task's result) is given time to
    // end on a slow or loaded machine before the scan: what is still live then is a leak.
    // The pool's threads stay, as in the running application, where they end only after
    // 30 seconds of waiting for work. (waitForDone() would end them straight from their last
    // task, leaving the frames above that task's stack burn, which an idle thread's wait
    // overwrites, in stacks that no thread uses.)
    for (int round = 0; round < 3; ++round) {
        settle(300);
        ASSERT_TRUE(
            waitUntil([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settle(100); // the threads that just finished reach their wait
    // The one exception: this test drives the screens by calling them from its own frame,
    // below which the application would have run them from the event loop, where the
    // lock's stack burn reaches. The test clears that part of its own stack itself.
    crypto::burnStack(256 * 1024);

    const std::vector<std::string> found = findNeedles(needles);
    EXPECT_TRUE(found.empty()) << [&] {
        std::string all;
        for (const std::string& place : found) {
            all += "\n  " + place;
        }
        return all;
    }();
}

} // namespace
} // namespace pellmora::testing
