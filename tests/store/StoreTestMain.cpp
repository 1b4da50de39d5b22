// Store tests run their coroutines on a real Qt event loop.
#include "store/StoreFixture.h"

#include <QCoreApplication>

namespace pellmora::testing {

std::string messageOf(const VaultStore& store) {
    return store.message().toStdString();
}

} // namespace pellmora::testing

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
