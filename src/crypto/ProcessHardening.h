#pragma once

namespace pellmora::crypto {

// Keeps decrypted logins and keys out of core files and away from other processes of the
// same user: no core dumps at all, and the process is not dumpable, which also refuses
// ptrace attachment by anything but root. Called first in the main function of every
// program that holds secrets (the application and the desktop peer); on in every build with
// the CMake option PELLMORA_PROCESS_HARDENING (off only in the sanitizer build, and for a
// debugger by choice). A step that fails is reported on standard error, prefixed with
// `program`, and the program still runs.
void hardenProcess(const char* program);

} // namespace pellmora::crypto
