/*
 * Turns off core dumps and marks the process non-dumpable when PELLMORA_PROCESS_HARDENING is
 * nonzero. With it zero, hardenProcess does nothing, and leaving it undefined stops the build.
 */
#include "platform/ProcessHardening.h"

#include <cerrno> // program_invocation_short_name (glibc)
#include <cstring>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>

#ifndef PELLMORA_PROCESS_HARDENING
#error "PELLMORA_PROCESS_HARDENING comes from src/platform/CMakeLists.txt"
#endif

namespace pellmora {

namespace {

[[maybe_unused]] void report(const char* what, int error) {
    std::cerr << program_invocation_short_name << ": " << what << ": " << std::strerror(error)
              << std::endl;
}

} // namespace

void hardenProcess() {
#if PELLMORA_PROCESS_HARDENING
    // Soft and hard limit are both zero, so the process cannot raise the limit again later.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) {
        report("could not turn off core dumps", errno);
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        report("could not make the process non-dumpable", errno);
    }
#endif
}

} // namespace pellmora
