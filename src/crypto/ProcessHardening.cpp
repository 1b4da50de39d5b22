/*
 * Turns off core files and marks the process non-dumpable when PELLMORA_PROCESS_HARDENING is
 * nonzero, and otherwise does nothing. Each failed step is printed with errno's text, and the next
 * step still runs.
 */
#include "crypto/ProcessHardening.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/prctl.h>
#include <sys/resource.h>

#ifndef PELLMORA_PROCESS_HARDENING
#error "PELLMORA_PROCESS_HARDENING comes from src/crypto/CMakeLists.txt"
#endif

namespace pellmora::crypto {

namespace {

[[maybe_unused]] void report(const char* program, const char* what, int error) {
    std::cerr << program << ": " << what << ": " << std::strerror(error) << std::endl;
}

} // namespace

void hardenProcess([[maybe_unused]] const char* program) {
#if PELLMORA_PROCESS_HARDENING
    // Both the soft and the hard limit are zero, so the soft limit cannot be raised again.
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_CORE, &none) != 0) {
        report(program, "could not turn off core dumps", errno);
    }
    if (::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        report(program, "could not make the process non-dumpable", errno);
    }
#endif
}

} // namespace pellmora::crypto
