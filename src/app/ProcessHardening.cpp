/*
 * Release builds without sanitizers get a zero core-file limit and a process marked not dumpable.
 */
#include "app/ProcessHardening.h"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace pellmora {

void hardenProcess() {
#if defined(NDEBUG) && !defined(PELLMORA_SANITIZE_BUILD)
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

} // namespace pellmora
