/*
 * Splits a run log into blocks, one for each "=== " header, and looks items up by how they start.
 * A malformed line fails the running test through GoogleTest, but parsing goes on, except after an
 * unended last line.
 */
#include "support/run_log_blocks.h"

#include <gtest/gtest.h>

namespace orv::test {

namespace {
// Searching backwards from position 0 can only match at the very start.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
}  // namespace

const std::string* LogBlock::find(const std::string& start) const {
    for (const std::string& item : items)
        if (startsWith(item, start)) return &item;
    return nullptr;
}

std::size_t LogBlock::indexOf(const std::string& start) const {
    const std::string* found = find(start);
    // The pointer leads into items, so its distance from the first element is the index.
    return found ? static_cast<std::size_t>(found - items.data()) : std::string::npos;
}

std::string LogBlock::item(const std::string& start) const {
    const std::string* found = find(start);
    return found ? *found : "(no item starting \"" + start + "\")";
}

std::vector<LogBlock> ParseLogBlocks(const std::string& text) {
    std::vector<LogBlock> blocks;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the log's last line has no CR LF: " << text.substr(at);
            break;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        // The split took only CR LF pairs, so a lone CR or LF is still in the line.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line break in: " << line;
        if (startsWith(line, "=== ")) {
            blocks.push_back({line, {}});
        } else if (blocks.empty()) {
            ADD_FAILURE() << "a line before any block: " << line;
        } else if (startsWith(line, "  ")) {
            // Continuations need an item to join: "a: x" and then "  y" become "a: x\ny".
            if (blocks.back().items.empty())
                ADD_FAILURE() << "a continuation with nothing to continue: " << line;
            else
                blocks.back().items.back() += "\n" + line.substr(2);
        } else {
            EXPECT_NE(line.find(": "), std::string::npos) << "not an item: " << line;
            blocks.back().items.push_back(line);
        }
    }
    return blocks;
}

}  // namespace orv::test
