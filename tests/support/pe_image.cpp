/*
 * Loads a PE file whole into memory and finds its way by offsets: Headers locates the tables and
 * turns loaded addresses into file offsets, Walker descends the resource tree from there, and
 * versionNode takes a version resource apart recursively. Image and the version helpers check
 * bounds on their reads and throw, so truncated data ends in an exception. WriteMovedCopy patches
 * a second buffer while reading the untouched first one. PeImports works differently: it runs
 * objdump and parses its text.
 */
#include "support/pe_image.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/native_program.h"

namespace orv::test {

namespace {

// The file's bytes, read as little-endian numbers at file offsets. Walker and Headers keep
// references to it, so it must outlive them.
class Image {
public:
    explicit Image(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("cannot read " + path);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Built from two checked halves: bytes 78 56 34 12 give 0x5678 and 0x1234, together
    // 0x12345678.
    uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    uint16_t u16(size_t at) const {
        need(at, 2);
        // Where char is signed, a byte such as 0xFF would widen to -1 and fill the high byte with
        // ones; going through unsigned char prevents that.
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                     static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    size_t size() const { return bytes_.size(); }
    std::string slice(size_t at, size_t size) const {
        need(at, size);
        return bytes_.substr(at, size);
    }

private:
    void need(size_t at, size_t size) const {
        // The second test catches a sum that wraps around size_t, which would look small and pass
        // the first.
        if (at + size > bytes_.size() || at + size < at) throw std::runtime_error("PE file cut short");
    }
    std::string bytes_;
};

// Walks the resource tree depth first and adds one PeResource to out for each leaf. Offsets within
// the tree count from rsrcFile, while a leaf gives the loaded address of its data.
struct Walker {
    const Image& image;
    size_t rsrcFile;     // file offset of the resource section
    uint32_t rsrcVirtual;  // its address once loaded
    std::vector<PeResource>& out;

    // A directory entry's name: a number, or a counted UTF-16 string (ASCII here).
    std::string entryName(uint32_t field) const {
        // With the top bit clear the field is the number itself, so 0x10 gives "#16". With it set,
        // the other 31 bits are the string's offset from the start of the resources.
        if (!(field & 0x80000000u)) return "#" + std::to_string(field);
        const size_t at = rsrcFile + (field & 0x7FFFFFFFu);
        const uint16_t length = image.u16(at);
        std::string name;
        for (uint16_t i = 0; i < length; ++i) name += static_cast<char>(image.u16(at + 2 + 2u * i));
        return name;
    }

    // Level 0 entries name the type, level 1 the name, and deeper ones the language. current is
    // passed by value, so each branch carries its own labels down and siblings do not disturb each
    // other.
    void directory(size_t offset, int level, PeResource current) {
        const size_t at = rsrcFile + offset;
        // A directory's 16-byte header ends with two counts, of named and of numbered entries. The
        // 8-byte entries of both kinds follow in one row, so entry 2 starts at at + 32.
        const unsigned entries = image.u16(at + 12) + image.u16(at + 14);
        for (unsigned i = 0; i < entries; ++i) {
            const size_t entry = at + 16 + 8u * i;
            const uint32_t name = image.u32(entry);
            const uint32_t target = image.u32(entry + 4);
            PeResource next = current;
            if (level == 0) next.type = entryName(name);
            else if (level == 1) next.name = entryName(name);
            else next.language = static_cast<uint16_t>(name);
            // The top bit marks a subdirectory; its offset counts from the start of the resources,
            // not from this directory.
            if (target & 0x80000000u) {
                directory(target & 0x7FFFFFFFu, level + 1, next);
            } else {
                const size_t data = rsrcFile + target;
                const uint32_t address = image.u32(data);
                const uint32_t size = image.u32(data + 4);
                // With rsrcVirtual 0x5000 and rsrcFile 0x1C00, an address of 0x5230 is read at
                // file offset 0x1E30.
                next.data = image.slice(rsrcFile + (address - rsrcVirtual), size);
                out.push_back(next);
            }
        }
    }
};

// The headers of a 32-bit PE image: where each data directory lies in the file.
struct Headers {
    const Image& image;
    size_t pe = 0;
    size_t optional = 0;
    size_t sectionTable = 0;
    unsigned sections = 0;

    Headers(const Image& file, const std::string& path) : image(file) {
        if (image.u16(0) != 0x5A4D) throw std::runtime_error(path + " is no executable");
        // The DOS header holds the PE header's offset at 0x3C. A 4-byte signature and a 20-byte
        // file header come before the optional header, hence pe + 24; the section table follows
        // the optional header, whose size is read from pe + 20.
        pe = image.u32(0x3C);
        if (image.u32(pe) != 0x00004550) throw std::runtime_error(path + " is no PE image");
        sections = image.u16(pe + 6);
        optional = pe + 24;
        sectionTable = optional + image.u16(pe + 20);
    }

    uint32_t timeDateStamp() const { return image.u32(pe + 8); }
    // In the 32-bit layout the data directories begin 96 bytes into the optional header, each an
    // address and a size of 4 bytes; index 2 has its address at 112 and its size at 116.
    uint32_t directoryAddress(unsigned index) const { return image.u32(optional + 96 + 8u * index); }
    uint32_t directorySize(unsigned index) const { return image.u32(optional + 100 + 8u * index); }

    // File offset of a loaded address, or 0 when no section holds it.
    size_t fileOffset(uint32_t address) const {
        for (unsigned i = 0; i < sections; ++i) {
            const size_t header = sectionTable + 40u * i;
            const uint32_t virtualAddress = image.u32(header + 12);
            const uint32_t rawSize = image.u32(header + 16);
            const uint32_t rawOffset = image.u32(header + 20);
            // Tests against the size stored in the file, so an address in a section's zero-filled
            // tail is not found. With a section at 0x1000 stored at 0x400, address 0x1010 gives
            // 0x410.
            if (address >= virtualAddress && address < virtualAddress + rawSize)
                return rawOffset + (address - virtualAddress);
        }
        // Callers take 0 as not found, since the file's own header lies there.
        return 0;
    }
};

constexpr unsigned kExportDirectory = 0;
constexpr unsigned kResourceDirectory = 2;
constexpr unsigned kRelocationDirectory = 5;

// One node of a VS_VERSIONINFO tree: length, value length, type, key, value, children.
struct VersionNode {
    std::string key;
    std::string value;  // raw bytes (UTF-16 for a text value)
    std::vector<VersionNode> children;
};

// The counterpart of Image's read for the bytes of a resource already cut out, with a message of
// its own.
uint16_t u16At(const std::string& data, size_t at) {
    if (at + 2 > data.size()) throw std::runtime_error("version resource cut short");
    return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8);
}

uint32_t u32At(const std::string& data, size_t at) {
    return u16At(data, at) | static_cast<uint32_t>(u16At(data, at + 2)) << 16;
}

// Rounds up to a multiple of 4: 5 gives 8, and 8 stays. Positions count from the start of the
// resource, which is why versionNode gets the whole data and an offset instead of a piece of it.
size_t align4(size_t at) { return (at + 3) & ~static_cast<size_t>(3); }

// UTF-16LE code units up to `end` or a terminating zero, as UTF-8.
std::string utf8(const std::string& data, size_t at, size_t end, size_t* after = nullptr) {
    std::string out;
    while (at + 2 <= end) {
        const uint16_t unit = u16At(data, at);
        // Steps over the unit before testing it for zero, so `after` points past the terminator,
        // where versionNode goes on to align.
        at += 2;
        if (unit == 0) break;
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit < 0x800) {
            // Two bytes, with the upper bits in the first and the lower six in the second: 0x00E7
            // becomes C3 A7.
            out += static_cast<char>(0xC0 | unit >> 6);
            out += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | unit >> 12);
            out += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    if (after) *after = at;
    return out;
}

VersionNode versionNode(const std::string& data, size_t at) {
    const size_t length = u16At(data, at);
    const size_t valueLength = u16At(data, at + 2);
    const uint16_t type = u16At(data, at + 4);
    const size_t end = at + length;
    // A node needs 6 bytes for its three leading numbers, and it must end inside the data.
    if (length < 6 || end > data.size()) throw std::runtime_error("version resource: a node overruns its data");
    VersionNode node;
    size_t next = 0;
    node.key = utf8(data, at + 6, end, &next);
    next = align4(next);
    // A text value counts UTF-16 units, a binary one bytes.
    const size_t valueBytes = type == 1 ? 2 * valueLength : valueLength;
    // substr would quietly shorten a value that runs past the data, so the overrun has to be
    // caught first.
    if (next + valueBytes > end) throw std::runtime_error("version resource: a value overruns its node");
    node.value = data.substr(next, valueBytes);
    next = align4(next + valueBytes);
    // Children fill the rest of the node; fewer than 6 bytes cannot hold another. A zero length is
    // filler and ends the list, as parsing it as a node would throw.
    while (next + 6 <= end) {
        const size_t childLength = u16At(data, next);
        if (childLength == 0) break;
        node.children.push_back(versionNode(data, next));
        // Siblings start on 4-byte boundaries: a child of 0x2A bytes at 0x28 ends at 0x52, and the
        // next is read at 0x54. The recursive call has already rejected lengths below 6, so the
        // loop moves on.
        next = align4(next + childLength);
    }
    return node;
}

}  // namespace

std::vector<PeResource> ReadPeResources(const std::string& path) {
    const Image image(path);
    const Headers headers(image, path);
    const uint32_t rsrcVirtual = headers.directoryAddress(kResourceDirectory);
    std::vector<PeResource> out;
    // An address of 0 means the file has no resources, which is an empty result and no error; an
    // address that no section's data covers throws below.
    if (rsrcVirtual == 0) return out;
    const size_t rsrcFile = headers.fileOffset(rsrcVirtual);
    if (rsrcFile == 0) throw std::runtime_error(path + ": no section holds the resources");
    Walker{image, rsrcFile, rsrcVirtual, out}.directory(0, 0, {});
    return out;
}

PeTimeStamps ReadPeTimeStamps(const std::string& path) {
    const Image image(path);
    const Headers headers(image, path);
    PeTimeStamps stamps;
    stamps.header = headers.timeDateStamp();
    // Both directories keep their stamp 4 bytes in.
    for (const auto& [index, field] : {std::pair<unsigned, uint32_t*>{kExportDirectory, &stamps.exports},
                                       std::pair<unsigned, uint32_t*>{kResourceDirectory, &stamps.resources}}) {
        const uint32_t address = headers.directoryAddress(index);
        // A directory the file lacks leaves its stamp at 0.
        if (address == 0) continue;
        const size_t at = headers.fileOffset(address);
        if (at == 0) throw std::runtime_error(path + ": no section holds data directory " + std::to_string(index));
        *field = image.u32(at + 4);
    }
    return stamps;
}

PeLoaderView ReadPeLoaderView(const std::string& path) {
    const Image image(path);
    const Headers headers(image, path);
    // 0x10B marks the 32-bit optional header; the image base is read at that layout's offset.
    if (image.u16(headers.optional) != 0x10B) throw std::runtime_error(path + " is no 32-bit image");
    PeLoaderView view;
    view.imageBase = image.u32(headers.optional + 28);
    view.dllCharacteristics = image.u16(headers.optional + 70);
    view.relocationsSize = headers.directorySize(kRelocationDirectory);
    for (unsigned i = 0; i < headers.sections; ++i) {
        const size_t header = headers.sectionTable + 40u * i;
        const std::string name = image.slice(header, 8);
        // The name field is 8 bytes padded with zeros. A name that fills it has no zero, so find
        // gives npos and substr keeps all 8.
        view.sections.push_back({name.substr(0, name.find('\0')), image.u32(header + 36)});
    }
    return view;
}

void WriteMovedCopy(const std::string& from, const std::string& to, uint32_t base) {
    const Image image(from);
    const Headers headers(image, from);
    const PeLoaderView view = ReadPeLoaderView(from);
    if (view.relocationsSize == 0) throw std::runtime_error(from + " has no relocations");
    // The patches go into this buffer while image stays as read, so old values and the relocation
    // table come from the original bytes.
    std::string bytes = image.slice(0, image.size());
    const auto put32 = [&bytes](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    // Unsigned wrap-around makes moves downwards work too: from 0x400000 to 0x300000 the delta is
    // 0xFFF00000, and 0x401000 plus that gives 0x301000.
    const uint32_t delta = base - view.imageBase;
    const size_t start = headers.fileOffset(headers.directoryAddress(kRelocationDirectory));
    if (start == 0) throw std::runtime_error(from + ": no section holds the relocations");
    // Blocks of a page's address, the block's size, and 16-bit entries: the
    // kind in the top 4 bits (3, a 32-bit address; 0, padding), the offset
    // in the page in the rest.
    for (size_t block = start; block < start + view.relocationsSize;) {
        const uint32_t page = image.u32(block);
        const uint32_t size = image.u32(block + 4);
        // The size includes the block's own 8-byte header. A smaller one ends the walk; a size of
        // 0 would otherwise repeat the same block forever.
        if (size < 8) break;
        for (size_t entry = block + 8; entry < block + size; entry += 2) {
            const uint16_t fixup = image.u16(entry);
            if (fixup >> 12 == 0) continue;
            if (fixup >> 12 != 3) throw std::runtime_error(from + ": a relocation of kind " + std::to_string(fixup >> 12));
            // On page 0x1000, an entry of 0x3014 is kind 3 at offset 0x014, so the address to
            // change is 0x1014.
            const size_t at = headers.fileOffset(page + (fixup & 0xFFFu));
            if (at == 0) throw std::runtime_error(from + ": a relocation outside every section's data");
            put32(at, image.u32(at) + delta);
        }
        block += size;
    }
    put32(headers.optional + 28, base);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A stream that did not open fails the write as well, so this check covers both cases.
    if (!out) throw std::runtime_error("cannot write " + to);
}

PeVersionInfo ParsePeVersionInfo(const std::string& data) {
    const VersionNode root = versionNode(data, 0);
    if (root.key != "VS_VERSION_INFO") throw std::runtime_error("version resource keyed " + root.key);
    // The size is tested first, so the signature and the fields up to offset 48 are sure to lie
    // inside the value.
    if (root.value.size() != 52 || u32At(root.value, 0) != 0xFEEF04BDu)
        throw std::runtime_error("version resource without its fixed part");
    PeVersionInfo info;
    const std::string& fixed = root.value;
    info.fileVersionMs = u32At(fixed, 8);
    info.fileVersionLs = u32At(fixed, 12);
    info.productVersionMs = u32At(fixed, 16);
    info.productVersionLs = u32At(fixed, 20);
    info.fileFlags = u32At(fixed, 28);
    info.fileOs = u32At(fixed, 32);
    info.fileType = u32At(fixed, 36);
    info.fileSubtype = u32At(fixed, 40);
    info.fileDateMs = u32At(fixed, 44);
    info.fileDateLs = u32At(fixed, 48);
    for (const VersionNode& part : root.children) {
        if (part.key == "StringFileInfo") {
            for (const VersionNode& table : part.children) {
                // The lookup enters the table even when it has no strings. Tables with the same
                // key share one map, and a later value of the same name replaces the earlier one.
                auto& values = info.strings[table.key];
                for (const VersionNode& entry : table.children)
                    values[entry.key] = utf8(entry.value, 0, entry.value.size());
            }
        } else if (part.key == "VarFileInfo") {
            for (const VersionNode& var : part.children) {
                if (var.key != "Translation") continue;
                // Takes 4 bytes per pair and leaves out a shorter tail: 16 04 E4 04 gives (0x0416,
                // 0x04E4).
                for (size_t at = 0; at + 4 <= var.value.size(); at += 4)
                    info.translations.emplace_back(u16At(var.value, at), u16At(var.value, at + 2));
            }
        } else {
            throw std::runtime_error("version resource with an unknown part " + part.key);
        }
    }
    return info;
}

std::map<std::string, std::set<std::string>> PeImports(const std::string& path, std::string& raw) {
    const ProgramResult dump = runProgram({"i686-w64-mingw32-objdump", "-p", path}, std::chrono::seconds(60));
    // Adds to raw instead of replacing it, and the parsing below covers all of raw, including text
    // the caller passed in.
    raw += dump.out + dump.err;

    std::map<std::string, std::set<std::string>> imports;
    std::istringstream lines(raw);
    std::string line;
    // The DLL whose import list is being read: a "DLL Name: " line sets it, an empty line clears
    // it, and lines met while it is empty are skipped.
    std::string dll;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("DLL Name: ");
        if (at != std::string::npos) {
            dll = line.substr(at + 10);
            for (char& c : dll) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Enters the DLL even when no routine line follows, so it still appears in the result
            // with an empty set.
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
        // The second word must be all digits, which drops headings. A line with the words 8130,
        // 286 and ExitProcess adds ExitProcess.
        if (words >> vma >> hint >> name && hint.find_first_not_of("0123456789") == std::string::npos) {
            imports[dll].insert(name);
        }
    }
    return imports;
}

}  // namespace orv::test
