// What a Windows program file (.exe, .dll) carries: its resources as the
// system's loader lays them out, and the routines it imports.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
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

// The time stamps a PE file can carry: its header's, and those of its
// export and resource directories (0 where the file has none).
struct PeTimeStamps {
    uint32_t header = 0;
    uint32_t exports = 0;
    uint32_t resources = 0;
};
PeTimeStamps ReadPeTimeStamps(const std::string& path);

// A VS_VERSIONINFO resource (type #16): the fixed part and, per block of
// StringFileInfo ("041604E4"), its values (UTF-16 read as UTF-8).
struct PeVersionInfo {
    uint32_t fileVersionMs = 0, fileVersionLs = 0;
    uint32_t productVersionMs = 0, productVersionLs = 0;
    uint32_t fileFlags = 0, fileOs = 0, fileType = 0, fileSubtype = 0;
    uint32_t fileDateMs = 0, fileDateLs = 0;
    std::map<std::string, std::map<std::string, std::string>> strings;
    // VarFileInfo's Translation: (language, code page) pairs.
    std::vector<std::pair<uint16_t, uint16_t>> translations;
};
// Throws std::runtime_error for data that is no well-formed VS_VERSIONINFO.
PeVersionInfo ParsePeVersionInfo(const std::string& data);

// DLL name (upper case) -> imported routine names, from `objdump -p`; `raw`
// receives objdump's whole output (for failure messages).
std::map<std::string, std::set<std::string>> PeImports(const std::string& path, std::string& raw);

}  // namespace orv::test
