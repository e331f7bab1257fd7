// The program's run log as support reads it: blocks, each a header line and
// items, a multi-line item's continuation lines joined by "\n".
#pragma once
#include <string>
#include <vector>

namespace orv::test {

struct LogBlock {
    std::string header;
    std::vector<std::string> items;

    // The first item that starts so (its label, say), or null.
    const std::string* find(const std::string& start) const;
    // The same item's place among the items, or npos.
    std::size_t indexOf(const std::string& start) const;
    // The same item's text, or a text that says there is none.
    std::string item(const std::string& start) const;
};

// The blocks of a log's text; a line that fits none of the three kinds, or
// one not ended by CR LF, fails the running test.
std::vector<LogBlock> ParseLogBlocks(const std::string& text);

}  // namespace orv::test
