// Replaces the runtime's verbose terminate handler, which prints demangled
// type names to a console this program does not have, and would bring the
// demangler and printf (some 80 KB) into every binary we ship. What the run
// did so far still reaches the run log.
#include <cstdlib>

#include "platform/log/run_log.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    orv::runlog::Note("Erro", "t\xE9rmino anormal do programa");
    orv::runlog::Finish(3);  // the exit code abort() gives
    std::abort();
}
}  // namespace __gnu_cxx
