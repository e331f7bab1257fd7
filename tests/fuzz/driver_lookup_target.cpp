// The driver lookup against outside files. The input is the definitions
// file, then a form feed, then the drivers file (no form feed: there is no
// drivers file). The driver found, or the failure, must be what a plain
// reading of the two files gives.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plain_definitions.h"
#include "platform/classes/string_list.h"
#include "platform/os/error.h"
#include "platform/sql/definitions_file.h"
#include "platform/sql/driver_lookup.h"
#include "support/file_bytes.h"

namespace {

// A folder of this process for the two files, removed at exit.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orv-fuzz-lookup.XXXXXX";
        FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::remove(file("dbxconnections.ini").c_str());
        std::remove(file("dbxdrivers.ini").c_str());
        rmdir(path_.c_str());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const char* name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string plainEntry(const std::vector<std::string>& lines, const char* key) {
    return orv::fuzz::plainValue(lines, key).value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv::fuzz;
    static const ScratchFolder folder;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\f');
    const std::string_view definitionsText = input.substr(0, split);
    const std::string definitions = folder.file("dbxconnections.ini");
    const std::string drivers = folder.file("dbxdrivers.ini");
    orv::test::writeBytes(definitions, std::string(definitionsText));
    std::optional<std::string_view> driversText;
    if (split == std::string_view::npos) {
        std::remove(drivers.c_str());
    } else {
        driversText = input.substr(split + 1);
        orv::test::writeBytes(drivers, std::string(*driversText));
    }

    // What the two files say, read plainly.
    const std::string driverName = plainEntry(plainSectionLines(definitionsText, "OrvandelConnection"), "DriverName");
    std::vector<std::string> driverLines;
    if (driversText) driverLines = plainSectionLines(*driversText, driverName);
    const std::string library = plainEntry(driverLines, "LibraryName");
    const std::string vendor = plainEntry(driverLines, "VendorLib");
    const std::string entryPoint = plainEntry(driverLines, "GetDriverFunc");
    std::string refusal;  // the failure the plain reading expects, if any
    if (driverName.empty())
        refusal = "no driver name for connection OrvandelConnection";
    else if (!driversText)
        refusal = "(the drivers file cannot be read)";
    else if (library.empty())
        refusal = "no library name for driver " + driverName;
    else if (vendor.empty())
        refusal = "no client library name for driver " + driverName;
    else if (entryPoint.empty())
        refusal = "no entry point name for driver " + driverName;

    try {
        orv::TStringList definition;
        definition.Assign(orv::ReadDefinitionSection(definitions, "OrvandelConnection"));
        const orv::DriverSettings found =
            orv::LookUpDriver(definition.Value("DriverName"), "OrvandelConnection", drivers);
        FUZZ_CHECK(refusal.empty());
        FUZZ_CHECK(found.driverName == driverName);
        FUZZ_CHECK(found.libraryName == library);
        FUZZ_CHECK(found.vendorLib == vendor);
        FUZZ_CHECK(found.getDriverFunc == entryPoint);
    } catch (const orv::SystemError&) {
        FUZZ_CHECK(!driverName.empty() && !driversText);  // only the missing file fails to open
    } catch (const orv::Error& e) {
        FUZZ_CHECK(e.what() == refusal);
    }
    return 0;
}
