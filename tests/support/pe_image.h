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

// What the loader reads of a 32-bit PE image before it maps it: the base it
// prefers, the defences it asks for (DllCharacteristics: 0x40 ASLR, 0x100
// DEP, 0x400 no exception handlers), the size of its relocations, and its
// sections.
struct PeSection {
    std::string name;
    uint32_t characteristics = 0;  // 0x20000000 executable, 0x80000000 writable
};
struct PeLoaderView {
    uint32_t imageBase = 0;
    uint16_t dllCharacteristics = 0;
    uint32_t relocationsSize = 0;
    std::vector<PeSection> sections;
};
PeLoaderView ReadPeLoaderView(const std::string& path);

// Writes a copy of the 32-bit image `from` moved to `base`, as the loader
// moves it when its preferred base is taken: each of its base relocations
// applied for the new base, which the copy then names as its preferred one
// (under Wine a program always loads at that base). An address the
// relocations miss keeps pointing into the old place. Throws
// std::runtime_error for an image it cannot move.
void WriteMovedCopy(const std::string& from, const std::string& to, uint32_t base);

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
