// Store tests run their coroutines on a real Qt event loop.
#include "store/StoreFixture.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace pellmora::testing {

std::string messageOf(const VaultStore& store) {
    return store.message().toStdString();
}

} // namespace pellmora::testing

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // End the pool's threads before the process ends, so that their per-thread library
    // state (OpenSSL's random generator, GLib's main-context stack) is freed, not leaked.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
