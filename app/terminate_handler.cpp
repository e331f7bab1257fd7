// Replaces the runtime's verbose terminate handler, which prints demangled
// type names to a console this program does not have, and would bring the
// demangler and printf (some 80 KB) into the program. What the run did so
// far still reaches the run log.
#include <cstdlib>

#include "runlog/run_log.h"

namespace __gnu_cxx {
void __verbose_terminate_handler() {
    orv::runlog::FinishAbnormally();
    std::abort();
}
}  // namespace __gnu_cxx
