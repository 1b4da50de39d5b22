#pragma once

namespace pellmora {

// Keeps decrypted logins and keys out of core files and away from other processes of the
// same user: no core dumps at all, and the process is not dumpable, which also refuses
// ptrace attachment by anything but root. Release builds only, so that developers can
// still debug theirs.
void hardenProcess();

} // namespace pellmora
