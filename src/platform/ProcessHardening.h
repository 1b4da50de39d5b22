#pragma once

namespace pellmora {

// Keeps decrypted logins and keys out of core files and away from other processes of the
// same user: no core dumps at all, and the process is not dumpable, which also refuses
// ptrace attachment by anything but root. On in every build with the CMake option
// PELLMORA_PROCESS_HARDENING (off only in the sanitizer build, and for a debugger by
// choice). A step that fails is reported on standard error and the program still runs.
// Used by both programs that open the vault: pellmora and pellmora-cli.
void hardenProcess();

} // namespace pellmora
