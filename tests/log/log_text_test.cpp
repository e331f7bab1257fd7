#include <gtest/gtest.h>

#include <string>

#include "platform/log/log_text.h"

namespace orv::runlog {
namespace {

TEST(LogTextTest, HeaderCarriesTheTimeAndTheProcess) {
    std::string block;
    AppendHeader(block, {2024, 6, 1, 4, 3, 2}, 296);
    EXPECT_EQ(block, "=== 2024-06-01 04:03:02 (processo 296) ===\r\n");
}

TEST(LogTextTest, ItemsKeepToTheirOwnLines) {
    struct Case {
        const char* label;
        std::string value;
        std::string item;
    } const cases[] = {
        {"plain", "Driver", "x: Driver\r\n"},
        {"Windows-1252 passes", "Conex\xE3o aberta", "x: Conex\xE3o aberta\r\n"},
        {"CR LF continues", "Dynamic SQL Error\r\nTable unknown", "x: Dynamic SQL Error\r\n  Table unknown\r\n"},
        {"LF continues", "a\nb\nc", "x: a\r\n  b\r\n  c\r\n"},
        {"CR continues", "a\rb", "x: a\r\n  b\r\n"},
        {"LF CR is two breaks", "a\n\rb", "x: a\r\n  \r\n  b\r\n"},
        {"no block start from a value", "ok\n=== 2024-01-01 ===", "x: ok\r\n  === 2024-01-01 ===\r\n"},
        {"control bytes", std::string("a\0b\x1b" "c\x7f" "d\te", 9), "x: a?b?c?d\te\r\n"},
        {"empty", "", "x: \r\n"},
    };
    for (const Case& c : cases) {
        std::string block;
        AppendItem(block, "x", c.value);
        EXPECT_EQ(block, c.item) << c.label;
    }
}

TEST(LogTextTest, LongValueIsCutAndMarked) {
    std::string block;
    AppendItem(block, "x", std::string(kMaxValue + 10, 'v'));
    EXPECT_EQ(block, "x: " + std::string(kMaxValue, 'v') + " (...)\r\n");
    block.clear();
    AppendItem(block, "x", std::string(kMaxValue, 'v'));
    EXPECT_EQ(block, "x: " + std::string(kMaxValue, 'v') + "\r\n");
}

TEST(LogTextTest, ConcealReplacesEveryOccurrence) {
    struct Case {
        std::string text;
        std::string secret;
        std::string concealed;
    } const cases[] = {
        {"pw=Segredo1 and Segredo1", "Segredo1", "pw=*** and ***"},
        {"aaaa", "aa", "******"},  // each pair in turn
        {"nothing here", "Segredo1", "nothing here"},
        {"Segredo1", "", "Segredo1"},
        {"x: a?b", "a?b", "x: ***"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ConcealIn(text, c.secret);
        EXPECT_EQ(text, c.concealed) << c.text << " / " << c.secret;
    }
}

TEST(LogTextTest, WholeBlocksStartAfterALineBreak) {
    struct Case {
        const char* label;
        std::string tail;
        std::size_t start;
    } const cases[] = {
        {"right at the cut", "\r\n=== b ===\r\nx: 1\r\n", 2},
        {"further in", "rest of a\r\nx: 2\r\n=== b ===\r\n", 17},
        {"the first of two", "a\r\n=== b ===\r\n=== c ===\r\n", 3},
        {"none", "x: 1\r\nx: 2\r\n", 12},
        {"a start without its line break", "=== a ===\r\nx: 1\r\n", 17},
        {"LF alone is no line break of ours", "a\n=== b ===\r\n", 13},
        {"a continuation line", "a\r\n  === b\r\n", 12},
        {"empty", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstWholeBlock(c.tail), c.start) << c.label;
}

}  // namespace
}  // namespace orv::runlog
