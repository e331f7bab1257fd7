/*
 * Reports a broken rule on stderr, adding the input's name when one is set, then aborts.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace orv::fuzz {

namespace {
// Borrowed pointer: the name must outlive its use here.
const char* currentInput = nullptr;
}

void setCurrentInput(const char* name) noexcept { currentInput = name; }

void failed(const char* file, int line, const char* rule) noexcept {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, rule);
    if (currentInput) std::fprintf(stderr, "input: %s\n", currentInput);
    std::fflush(stderr);
    std::abort();
}

}  // namespace orv::fuzz
