#pragma once

#include <QString>
#include <iostream>

namespace pellmora::cli {

// One line on standard output. Whether it arrived is checked once, when the program ends.
inline void printLine(const QString& line) {
    std::cout << line.toStdString() << '\n';
}

} // namespace pellmora::cli
