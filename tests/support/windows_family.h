// The Windows family a test runs a program in under Wine, as a test
// parameter: the NT family (what Wine reports by default) or the 95 family
// (Wine made to report Windows 95 to the program, see ScopedWineAppVersion).
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace orv::test {

enum class Family { Nt, Win95 };

inline void PrintTo(Family family, std::ostream* out) { *out << (family == Family::Nt ? "NT family" : "95 family"); }

// Both families, to combine with the cases of a test.
inline auto bothFamilies() { return ::testing::Values(Family::Nt, Family::Win95); }

// The name of a (family, case) test: the case's label, then its family.
template <class Case>
std::string familyCaseName(const ::testing::TestParamInfo<std::tuple<Family, Case>>& info) {
    return std::string(std::get<1>(info.param).label) +
           (std::get<0>(info.param) == Family::Nt ? "_NtFamily" : "_95Family");
}

}  // namespace orv::test
