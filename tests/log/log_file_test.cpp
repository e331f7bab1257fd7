// The bounded append on real files: what is kept, what is dropped, and that
// a log which cannot be written is left as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log_file.h"
#include "support/file_bytes.h"
#include "support/wine_process.h"

namespace orv::runlog {
namespace {

namespace fs = std::filesystem;

// A block of about `size` bytes, told apart by its number.
std::string block(int number, std::size_t size = 100) {
    std::string text = "=== run " + std::to_string(number) + " ===\r\n";
    std::string line = "x: " + std::string(size > text.size() + 5 ? size - text.size() - 5 : 1, static_cast<char>('a' + number % 26));
    return text + line + "\r\n";
}

std::string blocks(int first, int last, std::size_t size = 100) {
    std::string text;
    for (int i = first; i <= last; ++i) text += block(i, size);
    return text;
}

class LogFileTest : public ::testing::Test {
protected:
    test::TestDir dir_;
    std::string log_ = dir_.file("run.log");
};

TEST_F(LogFileTest, FirstRunCreatesTheLog) {
    ASSERT_TRUE(AppendBounded(log_, block(1), 1000));
    EXPECT_EQ(test::readBytes(log_), block(1));
}

TEST_F(LogFileTest, LaterRunsAppend) {
    test::writeBytes(log_, blocks(1, 3));
    ASSERT_TRUE(AppendBounded(log_, block(4), 1000));
    EXPECT_EQ(test::readBytes(log_), blocks(1, 4));
}

TEST_F(LogFileTest, ALogCutShortGetsALineBreakFirst) {
    test::writeBytes(log_, block(1) + "x: cut sho");
    ASSERT_TRUE(AppendBounded(log_, block(2), 1000));
    EXPECT_EQ(test::readBytes(log_), block(1) + "x: cut sho\r\n" + block(2));
}

TEST_F(LogFileTest, UpToTheBoundNothingIsDropped) {
    test::writeBytes(log_, blocks(1, 9));  // 900 bytes
    ASSERT_TRUE(AppendBounded(log_, block(10), 1000));
    EXPECT_EQ(test::readBytes(log_), blocks(1, 10));
}

// Past the bound the oldest whole blocks go, as few as leave room.
TEST_F(LogFileTest, PastTheBoundTheOldestWholeBlocksGo) {
    struct Case {
        const char* label;
        int oldBlocks;     // of 100 bytes each
        std::size_t limit;
        int firstKept;
    } const cases[] = {
        {"the cut right at a block's start", 10, 1000, 2},
        {"a bound between two blocks", 10, 1050, 2},
        {"a bound one byte short", 10, 1099, 2},
        {"many too many", 30, 1000, 22},
        {"room for the new one only", 5, 150, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::writeBytes(log_, blocks(1, c.oldBlocks));
        ASSERT_TRUE(AppendBounded(log_, block(c.oldBlocks + 1), c.limit));
        const std::string text = test::readBytes(log_);
        EXPECT_EQ(text, blocks(c.firstKept, c.oldBlocks + 1));
        EXPECT_LE(text.size(), c.limit);
    }
}

TEST_F(LogFileTest, ABigLogWithNoBlocksOfOursIsDroppedWhole) {
    test::writeBytes(log_, std::string(300 * 1024, 'z'));
    ASSERT_TRUE(AppendBounded(log_, block(1), 256 * 1024));
    EXPECT_EQ(test::readBytes(log_), block(1));
}

TEST_F(LogFileTest, TheRealBoundKeepsTheNewestRuns) {
    const std::size_t limit = 256 * 1024;
    test::writeBytes(log_, blocks(1, 3000, 100));  // 300,000 bytes
    ASSERT_TRUE(AppendBounded(log_, block(3001, 1500), limit));
    const std::string text = test::readBytes(log_);
    const std::size_t oldKept = (limit - 1500) / 100;
    EXPECT_EQ(text, blocks(3001 - static_cast<int>(oldKept), 3000, 100) + block(3001, 1500));
}

TEST_F(LogFileTest, ABlockBiggerThanTheBoundIsWrittenAlone) {
    test::writeBytes(log_, blocks(1, 3));
    ASSERT_TRUE(AppendBounded(log_, block(4, 2000), 1000));
    EXPECT_EQ(test::readBytes(log_), block(4, 2000));
}

TEST_F(LogFileTest, WhatCannotBeOpenedIsLeftAlone) {
    const std::string folder = dir_.makeDir("run.log.d");
    EXPECT_FALSE(AppendBounded(folder, block(1), 1000)) << "a folder where the log should be";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    const std::string nowhere = dir_.file("missing/run.log");
    EXPECT_FALSE(AppendBounded(nowhere, block(1), 1000)) << "a folder that does not exist";
    EXPECT_FALSE(fs::exists(dir_.file("missing")));
}

TEST_F(LogFileTest, ALogHeldByAnotherIsLeftAlone) {
    test::writeBytes(log_, block(1));
    const int holder = ::open(log_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    EXPECT_FALSE(AppendBounded(log_, block(2), 1000));
    ::close(holder);
    EXPECT_EQ(test::readBytes(log_), block(1));
    EXPECT_TRUE(AppendBounded(log_, block(2), 1000)) << "once let go";
}

// Writers at the same time take turns: every block lands whole.
TEST_F(LogFileTest, WritersAtOnceNeverMixTheirBlocks) {
    constexpr int kWriters = 4;
    constexpr int kEach = 50;
    std::vector<std::thread> writers;
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int i = 0; i < kEach; ++i)
                if (!AppendBounded(log_, block(w * 1000 + i, 300), 1 << 20)) ++failures[w];
        });
    }
    for (std::thread& writer : writers) writer.join();
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(failures[w], 0) << "writer " << w;

    const std::string text = test::readBytes(log_);
    std::vector<int> seen;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t number = text.find(' ', at + 8);
        ASSERT_EQ(text.compare(at, 8, "=== run "), 0) << "at " << at;
        const int n = std::stoi(text.substr(at + 8, number - at - 8));
        ASSERT_EQ(text.compare(at, 300, block(n, 300)), 0) << "block " << n << " at " << at;
        seen.push_back(n);
        at += 300;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kEach));
}

}  // namespace
}  // namespace orv::runlog
