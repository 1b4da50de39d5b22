#pragma once

#include "support/SystemCallSeams.h"

#include <cerrno>
#include <unistd.h>

namespace pellmora::testing {

// While it lives, the disk under the atomic writer fills up after the first byte of every
// save, as a real full disk stops a write short and then refuses it.
class DiskFull {
public:
    DiskFull()
        : seam_(&files::seams::SystemCalls::write, &writeThenFill) {}

private:
    static ssize_t writeThenFill(int descriptor, const void* data, std::size_t size) {
        static thread_local bool first = true;
        if (first && size > 1) {
            first = false;
            return ::write(descriptor, data, 1);
        }
        first = true;
        errno = ENOSPC;
        return -1;
    }

    Seam<decltype(files::seams::SystemCalls::write)> seam_;
};

} // namespace pellmora::testing
