// Replaces the runtime's verbose terminate handler, which prints demangled
// type names to a console this program does not have, and would bring the
// demangler and printf (some 80 KB) into every binary we ship.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
