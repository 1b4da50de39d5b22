// Widget tests drive the real screens on the offscreen display.
#include "store/StoreFixture.h"

#include <QApplication>

namespace pellmora::testing {

std::string messageOf(const VaultStore& store) {
    return store.message().toStdString();
}

} // namespace pellmora::testing

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Tests close windows and open new ones; the application must outlive them.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
