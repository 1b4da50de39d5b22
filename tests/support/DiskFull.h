#pragma once

#include "files/AtomicFile.h"

#include <cerrno>
#include <unistd.h>

namespace pellmora::testing {

// While it lives, the disk under the atomic writer fills up after the first byte of every
// save, as a real full disk stops a write short and then refuses it.
class DiskFull {
public:
    DiskFull()
        : saved_(files::seams::systemCalls().write) {
        files::seams::systemCalls().write = [](int descriptor, const void* data,
                                               std::size_t size) -> ssize_t {
            static thread_local bool first = true;
            if (first && size > 1) {
                first = false;
                return ::write(descriptor, data, 1);
            }
            first = true;
            errno = ENOSPC;
            return -1;
        };
    }
    ~DiskFull() { files::seams::systemCalls().write = saved_; }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;

private:
    decltype(files::seams::SystemCalls::write) saved_;
};

} // namespace pellmora::testing
