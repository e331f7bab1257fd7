// What every fuzz target shares: the entry libFuzzer calls, and a check that
// stops the run at the first broken rule.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace orv::fuzz {

// The input being replayed, named in the message of a failed check.
void setCurrentInput(const char* name) noexcept;

// Prints the broken rule and aborts: libFuzzer keeps the input, the replay fails.
[[noreturn]] void failed(const char* file, int line, const char* rule) noexcept;

}  // namespace orv::fuzz

// Not assert(): it must hold in every build type.
#define FUZZ_CHECK(rule) ((rule) ? static_cast<void>(0) : ::orv::fuzz::failed(__FILE__, __LINE__, #rule))
