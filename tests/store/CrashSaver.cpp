// crash_saver DATA-FOLDER: opens the vault under DATA-FOLDER with the passphrase read from
// standard input, then saves the login titled "Counter" again and again with its notes
// counting up, printing "ready" once open and then each number once its save has returned. The
// crash test kills it at random moments.
#include "files/AtomicFile.h"
#include "store/VaultStore.h"
#include "support/MemoryPlatform.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <qcoro/qcorotask.h>
#include <string>
#include <unistd.h>

using namespace pellmora;

namespace {

// A slow disk: every write takes a millisecond and takes at most 4 KiB, so that a kill at
// a random moment often finds the file half written, however fast the rest of a save is.
ssize_t slowWrite(int descriptor, const void* data, std::size_t size) {
    ::usleep(1000);
    return ::write(descriptor, data, std::min<std::size_t>(size, 4096));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: crash_saver DATA-FOLDER < passphrase\n";
        return 2;
    }
    std::string words;
    std::getline(std::cin, words);
    files::seams::systemCalls().write = slowWrite;

    pellmora::testing::MemoryPlatform platform(QString::fromLocal8Bit(argv[1]));
    VaultStore store(platform.storePlatform());
    QCoro::waitFor(store.unlock(QString::fromStdString(words), false));
    if (!store.unlocked()) {
        std::cerr << store.message().toStdString() << '\n';
        return 1;
    }
    std::cout << "ready" << std::endl; // the kill's clock starts here, whatever the build's speed
    for (;;) {
        PasswordEntry counter;
        for (const PasswordEntry& entry : store.entries()) {
            if (entry.title == "Counter") {
                counter = entry;
            }
        }
        counter.notes = std::to_string(std::stoll(counter.notes) + 1);
        pellmora::testing::waitOrThrow(
            store.save(counter)); // throws, and so ends the program, on any failure
        std::cout << counter.notes << std::endl;
    }
}
