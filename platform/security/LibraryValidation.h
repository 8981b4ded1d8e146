#pragma once
// Stands in for the hardened runtime's library validation, which keeps code the signer never
// shipped out of a signed process: such a process is sound only while nobody traces it and every
// file it maps executable is its own executable or a library in a root-owned system folder, as the
// file holds it (no page of it written in memory). A library preloaded into a signed program, or
// code written into it by a debugger (also one that has detached since), makes it another program
// than the one signed.

#include <sys/types.h>

#include "platform/security/ProgramImage.h"

namespace platform::LibraryValidation {

// False, too, when the process's maps or status cannot be read.
bool holds(pid_t pid, const ProgramImage& image);

}  // namespace platform::LibraryValidation
