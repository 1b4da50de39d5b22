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
    // Let the pool's threads end before the process does: no background task of a test may
    // still run while the statics it uses are destroyed.
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
