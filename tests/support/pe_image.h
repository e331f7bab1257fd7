// What a Windows program file (.exe, .dll) carries: its resources as the
// system's loader lays them out, and the routines it imports.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orv::test {

struct PeResource {
    std::string type;  // "#14" for a numbered type, else the name
    std::string name;  // "#1" for a numbered name, else the name (upper case as stored)
    uint16_t language = 0;
    std::string data;
};

// Throws std::runtime_error for a file that is no PE image.
std::vector<PeResource> ReadPeResources(const std::string& path);

// DLL name (upper case) -> imported routine names, from `objdump -p`; `raw`
// receives objdump's whole output (for failure messages).
std::map<std::string, std::set<std::string>> PeImports(const std::string& path, std::string& raw);

}  // namespace orv::test
