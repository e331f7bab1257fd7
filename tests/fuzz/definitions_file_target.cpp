// The definitions-file reader against outside text: the same lines as a plain
// second reading of its rules, for the section of the connection and for every
// section the text names; and a section written back reads the same.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "plain_definitions.h"
#include "platform/sql/definitions_file.h"

namespace {

using Lines = std::vector<std::string>;

// The lines under a header of their own, with the given line end after each.
std::string writtenBack(const Lines& lines, const char* lineEnd) {
    std::string text = std::string("[OrvandelConnection]") + lineEnd;
    for (const std::string& line : lines) text += line + lineEnd;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv::fuzz;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The connection's and the driver's sections, a name no file has, and the
    // names the text itself uses, also in other letter case and untrimmed.
    const std::vector<PlainSection> sections = plainSections(text);
    std::vector<std::string> names = {"OrvandelConnection", "Interbase", ""};
    for (const PlainSection& section : sections) {
        if (names.size() >= 15) break;
        names.push_back(section.name);
        names.push_back(flipCase(section.name));
        names.push_back(" " + section.name);
    }

    static const char* const lineEnds[] = {"\r\n", "\n", "\r"};
    const char* lineEnd = lineEnds[size % 3];
    for (const std::string& name : names) {
        const Lines lines = orv::DefinitionSectionLines(text, name);
        FUZZ_CHECK(lines == plainSectionLines(sections, name));
        FUZZ_CHECK(orv::DefinitionSectionLines(writtenBack(lines, lineEnd), "OrvandelConnection") == lines);
    }
    return 0;
}
