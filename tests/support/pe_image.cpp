#include "support/pe_image.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace orv::test {

namespace {

class Image {
public:
    explicit Image(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    uint16_t u16(size_t at) const {
        need(at, 2);
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                     static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    std::string slice(size_t at, size_t size) const {
        need(at, size);
        return bytes_.substr(at, size);
    }

private:
    void need(size_t at, size_t size) const {
        if (at + size > bytes_.size() || at + size < at) throw std::runtime_error("PE file cut short");
    }
    std::string bytes_;
};

struct Walker {
    const Image& image;
    size_t rsrcFile;     // file offset of the resource section
    uint32_t rsrcVirtual;  // its address once loaded
    std::vector<PeResource>& out;

    // A directory entry's name: a number, or a counted UTF-16 string (ASCII here).
    std::string entryName(uint32_t field) const {
        if (!(field & 0x80000000u)) return "#" + std::to_string(field);
        const size_t at = rsrcFile + (field & 0x7FFFFFFFu);
        const uint16_t length = image.u16(at);
        std::string name;
        for (uint16_t i = 0; i < length; ++i) name += static_cast<char>(image.u16(at + 2 + 2u * i));
        return name;
    }

    void directory(size_t offset, int level, PeResource current) {
        const size_t at = rsrcFile + offset;
        const unsigned entries = image.u16(at + 12) + image.u16(at + 14);
        for (unsigned i = 0; i < entries; ++i) {
            const size_t entry = at + 16 + 8u * i;
            const uint32_t name = image.u32(entry);
            const uint32_t target = image.u32(entry + 4);
            PeResource next = current;
            if (level == 0) next.type = entryName(name);
            else if (level == 1) next.name = entryName(name);
            else next.language = static_cast<uint16_t>(name);
            if (target & 0x80000000u) {
                directory(target & 0x7FFFFFFFu, level + 1, next);
            } else {
                const size_t data = rsrcFile + target;
                const uint32_t address = image.u32(data);
                const uint32_t size = image.u32(data + 4);
                next.data = image.slice(rsrcFile + (address - rsrcVirtual), size);
                out.push_back(next);
            }
        }
    }
};

}  // namespace

std::vector<PeResource> ReadPeResources(const std::string& path) {
    const Image image(path);
    if (image.u16(0) != 0x5A4D) throw std::runtime_error(path + " is no executable");
    const size_t pe = image.u32(0x3C);
    if (image.u32(pe) != 0x00004550) throw std::runtime_error(path + " is no PE image");
    const unsigned sections = image.u16(pe + 6);
    const size_t optional = pe + 24;
    const size_t optionalSize = image.u16(pe + 20);
    // Data directory 2 (resources) of a 32-bit image.
    const uint32_t rsrcVirtual = image.u32(optional + 96 + 2 * 8);
    std::vector<PeResource> out;
    if (rsrcVirtual == 0) return out;
    for (unsigned i = 0; i < sections; ++i) {
        const size_t header = optional + optionalSize + 40u * i;
        const uint32_t virtualAddress = image.u32(header + 12);
        const uint32_t rawSize = image.u32(header + 16);
        const uint32_t rawOffset = image.u32(header + 20);
        if (rsrcVirtual < virtualAddress || rsrcVirtual >= virtualAddress + rawSize) continue;
        const size_t rsrcFile = rawOffset + (rsrcVirtual - virtualAddress);
        Walker{image, rsrcFile, rsrcVirtual, out}.directory(0, 0, {});
        return out;
    }
    throw std::runtime_error(path + ": no section holds the resources");
}

std::map<std::string, std::set<std::string>> PeImports(const std::string& path, std::string& raw) {
    const std::string command = "i686-w64-mingw32-objdump -p '" + path + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) raw += buffer;
    pclose(pipe);

    std::map<std::string, std::set<std::string>> imports;
    std::istringstream lines(raw);
    std::string line;
    std::string dll;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("DLL Name: ");
        if (at != std::string::npos) {
            dll = line.substr(at + 10);
            for (char& c : dll) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            imports[dll];
            continue;
        }
        if (dll.empty()) continue;
        if (line.empty()) {
            dll.clear();
            continue;
        }
        // "\t<vma>\t  <hint>  <name>"
        std::istringstream words(line);
        std::string vma, hint, name;
        if (words >> vma >> hint >> name && hint.find_first_not_of("0123456789") == std::string::npos) {
            imports[dll].insert(name);
        }
    }
    return imports;
}

}  // namespace orv::test
