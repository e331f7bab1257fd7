// The Windows builds whose packages the package tests take through, each to
// the same checks: those CMake names in ORV_PACKAGE_BUILD_DIRS for the
// sources of those tests (the default package's build, the sample's, and any
// more the native build is configured with, ORV_MORE_PACKAGE_BUILD_DIRS).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#ifndef ORV_PACKAGE_BUILD_DIRS
#error "ORV_PACKAGE_BUILD_DIRS names the package builds: set it for this source (tests/CMakeLists.txt)"
#endif

namespace orv::test {

// The builds' folders, in the order CMake gave them ('|' between them).
inline std::vector<std::string> packageBuildDirs() {
    std::vector<std::string> dirs;
    const std::string all = ORV_PACKAGE_BUILD_DIRS;
    for (std::size_t at = 0; at <= all.size();) {
        const std::size_t end = std::min(all.find('|', at), all.size());
        if (end > at) dirs.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    return dirs;
}

// Another package's build beside `dir`'s, for what must differ between two
// packages: the first of the list, or the second for the first.
inline std::string otherPackageBuild(const std::string& dir) {
    const std::vector<std::string> dirs = packageBuildDirs();
    return dirs.front() == dir ? dirs.at(1) : dirs.front();
}

// A test's name for a build: its folder's name, letters and digits only.
inline std::string packageBuildName(const std::string& dir) {
    std::string name = dir.substr(dir.find_last_of('/') + 1);
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return name;
}

}  // namespace orv::test
