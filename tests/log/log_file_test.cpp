// The bounded append on real files: what is kept, what is dropped, and that
// a log which cannot be written is left as it was.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // The header carries the number, so a block found in a file can be rebuilt from it and
    // compared. For number 1 this line takes 15 bytes.
    std::string text = "=== run " + std::to_string(number) + " ===\r\n";
    // The 5 stands for `x: ` and the closing CR LF, so the block comes out at exactly `size`
    // bytes: for number 1 and size 100, 100 - 15 - 5 leaves 80 letters. A size too small for that
    // still gets one letter, and the block is then longer than asked. The letter repeats after 26
    // numbers.
    std::string line = "x: " + std::string(size > text.size() + 5 ? size - text.size() - 5 : 1, static_cast<char>('a' + number % 26));
    return text + line + "\r\n";
}

// Both ends are included and nothing stands between the blocks. With `first` past `last` the text
// is empty.
std::string blocks(int first, int last, std::size_t size = 100) {
    std::string text;
    for (int i = first; i <= last; ++i) text += block(i, size);
    return text;
}

// The file still holds exactly `bytes` (told briefly: the files are big).
::testing::AssertionResult holds(const std::string& path, const std::string& bytes) {
    const std::string now = test::readBytes(path);
    if (now == bytes) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " changed: " << bytes.size() << " bytes before, " << now.size()
                                         << " now";
}

class LogFileTest : public ::testing::Test {
protected:
    // Declared ahead of `log_`, whose initializer takes its path from this folder.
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

// The torn line is kept, but the new header has to start a line of its own: a header glued to `cut
// sho` would not count as a block start when a later run trims the log.
TEST_F(LogFileTest, ALogCutShortGetsALineBreakFirst) {
    test::writeBytes(log_, block(1) + "x: cut sho");
    ASSERT_TRUE(AppendBounded(log_, block(2), 1000));
    EXPECT_EQ(test::readBytes(log_), block(1) + "x: cut sho\r\n" + block(2));
}

// The bound is inclusive: 900 old bytes and 100 new ones make exactly 1000, and block 1 stays.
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
    // With 10 old blocks and a limit of 1099, the total of 1100 is one byte too many, yet all of
    // block 1 goes. With 30 blocks and a limit of 1000 the new block leaves room for 900 bytes, so
    // 22 to 30 stay. With a limit of 150 only 50 bytes are left, no old block fits, and the new
    // one stands alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::writeBytes(log_, blocks(1, c.oldBlocks));
        ASSERT_TRUE(AppendBounded(log_, block(c.oldBlocks + 1), c.limit));
        const std::string text = test::readBytes(log_);
        EXPECT_EQ(text, blocks(c.firstKept, c.oldBlocks + 1));
        EXPECT_LE(text.size(), c.limit);
    }
}

// The file begins like a log, so it may be trimmed, but its only block start lies before the cut.
// No later place can begin a whole block, so nothing old is kept rather than a headless rest of
// letters.
TEST_F(LogFileTest, ABigLogWithNoFurtherBlockStartIsDroppedWhole) {
    test::writeBytes(log_, "=== old ===\r\n" + std::string(300 * 1024, 'z'));
    ASSERT_TRUE(AppendBounded(log_, block(1), 256 * 1024));
    EXPECT_EQ(test::readBytes(log_), block(1));
}

// The log writes only to a plain file of its own; whatever else has its name,
// and whatever that leads to, is left as it was.
TEST_F(LogFileTest, WhatIsNoPlainLogOfItsOwnIsLeftUntouched) {
    // Says how the name is set up before the call and which checks follow it; both switches below
    // must cover each kind.
    enum class Kind { SymbolicLink, DanglingLink, HardLink, File, NamedPipe };
    // Another file, a log of the program itself: only the link rules guard it.
    const std::string aLog = blocks(1, 3000);
    struct Case {
        const char* label;
        Kind kind;
        std::string bytes;  // of the file at (or behind) the log's name
    } const cases[] = {
        {"a symbolic link to another log", Kind::SymbolicLink, aLog},
        {"a symbolic link to an empty file", Kind::SymbolicLink, ""},
        {"a symbolic link to nothing", Kind::DanglingLink, ""},
        {"a hard link to another log", Kind::HardLink, aLog},
        {"a hard link to an empty file", Kind::HardLink, ""},
        {"a file that does not start like the log", Kind::File, std::string(300000, 'z')},
        {"a file shorter than a block start", Kind::File, "=="},
        {"a named pipe", Kind::NamedPipe, ""},
    };
    // Numbers the names, so that no case meets the files or links of an earlier one.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string log = dir_.file("case" + std::to_string(++n) + ".log");
        const std::string other = dir_.file("other" + std::to_string(n));
        switch (c.kind) {
        case Kind::SymbolicLink:
            test::writeBytes(other, c.bytes);
            fs::create_symlink(other, log);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(other, log);
            break;
        case Kind::HardLink:
            test::writeBytes(other, c.bytes);
            fs::create_hard_link(other, log);
            break;
        case Kind::File:
            test::writeBytes(log, c.bytes);
            break;
        case Kind::NamedPipe:
            // Nothing opens the other end of this pipe, so a call that waited for a partner would
            // hang the test instead of failing it.
            ASSERT_EQ(mkfifo(log.c_str(), 0644), 0);
            break;
        }
        // The limit is below the 300,000 bytes of `aLog`, so a call that wrongly accepted a link
        // would both trim and append, and the comparison of the bytes would show it.
        EXPECT_FALSE(AppendBounded(log, block(1), 256 * 1024));
        switch (c.kind) {
        case Kind::SymbolicLink:
        case Kind::DanglingLink:
            EXPECT_TRUE(fs::is_symlink(log));
            // `exists` follows links, so it is asked about the target itself: opening the dangling
            // link with creation allowed would have made that file.
            if (c.kind == Kind::DanglingLink)
                EXPECT_FALSE(fs::exists(other)) << "made through the link";
            else
                EXPECT_TRUE(holds(other, c.bytes));
            break;
        // A count of 2 shows that the log's name was not removed and made anew. This matters for
        // the empty file, since an empty log with a single name is replaced.
        case Kind::HardLink:
            EXPECT_EQ(fs::hard_link_count(other), 2u);
            EXPECT_TRUE(holds(other, c.bytes));
            break;
        case Kind::File:
            EXPECT_TRUE(fs::is_regular_file(log));
            EXPECT_TRUE(holds(log, c.bytes));
            break;
        case Kind::NamedPipe:
            EXPECT_TRUE(fs::is_fifo(log));
            break;
        }
    }
}

// An empty log is what a run killed between making and writing it leaves,
// or a full disk: it is removed and made anew, so that it turns no later run's
// log off.
TEST_F(LogFileTest, AnEmptyLogIsMadeAnew) {
    test::writeBytes(log_, "");
    // The second append further down shows that the remade file is an ordinary log again, to which
    // later runs can add.
    ASSERT_TRUE(AppendBounded(log_, block(1), 1000));
    EXPECT_EQ(test::readBytes(log_), block(1));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log_)));
    ASSERT_TRUE(AppendBounded(log_, block(2), 1000));
    EXPECT_EQ(test::readBytes(log_), blocks(1, 2));
}

TEST_F(LogFileTest, TheRealBoundKeepsTheNewestRuns) {
    const std::size_t limit = 256 * 1024;
    test::writeBytes(log_, blocks(1, 3000, 100));  // 300,000 bytes
    ASSERT_TRUE(AppendBounded(log_, block(3001, 1500), limit));
    const std::string text = test::readBytes(log_);
    // Works out the expected cut by itself: (262144 - 1500) / 100 gives 2606 old blocks, so 395 is
    // the first one kept, and the file ends at 262,100 bytes. One more old block would pass the
    // limit.
    const std::size_t oldKept = (limit - 1500) / 100;
    EXPECT_EQ(text, blocks(3001 - static_cast<int>(oldKept), 3000, 100) + block(3001, 1500));
}

// The newest run is never cut to fit: the old blocks go, and the file then holds 2000 bytes in
// spite of the limit of 1000.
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

    // The log's folder must exist beforehand; the call does not make it.
    const std::string nowhere = dir_.file("missing/run.log");
    EXPECT_FALSE(AppendBounded(nowhere, block(1), 1000)) << "a folder that does not exist";
    EXPECT_FALSE(fs::exists(dir_.file("missing")));
}

TEST_F(LogFileTest, ALogHeldByAnotherIsLeftAlone) {
    test::writeBytes(log_, block(1));
    // A `flock` lock belongs to the open file description, so this one also stands against another
    // opening of the file within the same process.
    const int holder = ::open(log_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // The lock is let go only after this call returns, on the same thread, so the call has to give
    // up by itself; an endless wait would never finish.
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
    // Each thread counts only in its own element, so the counters need no lock, and they are read
    // after the joins.
    std::vector<int> failures(kWriters, 0);
    for (int w = 0; w < kWriters; ++w) {
        // `w` is copied because the loop changes it while the threads run; the rest is taken by
        // reference and outlives them. The 200 blocks of 300 bytes make 60,000, far below the
        // limit, so none may be dropped.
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
        // The number lies between the 8 bytes of `=== run ` and the next space. The check on the
        // next line stops the test before a wrong position is used to cut it out.
        const std::size_t number = text.find(' ', at + 8);
        ASSERT_EQ(text.compare(at, 8, "=== run "), 0) << "at " << at;
        const int n = std::stoi(text.substr(at + 8, number - at - 8));
        // The block is rebuilt from its number, so a byte of another writer or a missing piece
        // shows here. The order among writers is left open.
        ASSERT_EQ(text.compare(at, 300, block(n, 300)), 0) << "block " << n << " at " << at;
        seen.push_back(n);
        at += 300;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kEach));
}

}  // namespace
}  // namespace orv::runlog
