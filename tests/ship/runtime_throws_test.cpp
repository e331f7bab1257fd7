// What ships replaces the runtime's throw helpers: a misused string or
// container must still fail as an exception the program's guarded blocks
// catch (orv::Error, a std::exception), with the runtime's text, its numbers
// filled in. runtime_probe.exe links the replacement as the program does.
// The replacement keeps the exceptions being handled per thread: two threads
// that throw at once each catch their own; and what a worker thread threw
// reaches its starter as it was thrown, kind, text from outside and all. The
// stack guard is ours too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/wine_process.h"

namespace orv::test {
namespace {

class ShippedRuntimeTest : public WineTest {};

TEST_F(ShippedRuntimeTest, MisusedStringsAndContainersThrowThePlatformsError) {
    const std::string probe = winToolPath("runtime_probe.exe");
    ASSERT_TRUE(windowsBuildHas(probe));
    const TestDir dir;
    const WineRun run = runWine(dir, probe, {});
    ASSERT_TRUE(run.finished);
    ASSERT_TRUE(run.status.exited && run.status.code == 0) << describe(run.status) << "\n" << run.err;
    // Without arguments the probe reaches 5 past the start of a 3-character
    // string and of a 2-element vector.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"string-at", "basic_string::at: __n (which is 5) >= this->size() (which is 3)"},
        {"string-substr", "basic_string::substr: __pos (which is 5) > this->size() (which is 3)"},
        {"string-reserve", "basic_string::_M_create"},
        {"vector-at", "vector::_M_range_check: __n (which is 5) >= this->size() (which is 2)"},
        {"vector-size", "cannot create std::vector larger than max_size()"},
        {"stoll-letters", "stoll"},
        {"stoll-range", "stoll"},
        {"threads", "20000+20000"},
    };
    for (const auto& c : cases) {
        const std::string line = std::string("case=") + c.name + " caught=error text=" + c.text + "\n";
        EXPECT_NE(run.out.find(line), std::string::npos) << "expected\n  " << line << "in\n" << run.out;
    }
    for (const char* line : {
             "case=worker-database caught=database text=executing a statement failed: deadlock "
             "outside=deadlock lock=1",
             "case=worker-system caught=system text=CreateEventA failed, system error 8 outside= lock=0",
             "case=worker-error caught=error text=plain outside= lock=0",
             "case=worker-memory caught=other text=std::bad_alloc outside= lock=0",
             "case=worker-none caught=nothing text= outside= lock=0",
         })
        EXPECT_NE(run.out.find(std::string(line) + "\n"), std::string::npos)
            << "expected\n  " << line << "in\n" << run.out;
}

// A guarded frame whose saved guard was overwritten ends the process at once
// with the system's code for it; one that stays within its buffer returns.
// The guard is chosen anew at each start.
TEST_F(ShippedRuntimeTest, AnOverwrittenFrameEndsTheProcessAndTheGuardDiffersEachStart) {
    const std::string probe = winToolPath("stack_guard_probe.exe");
    ASSERT_TRUE(windowsBuildHas(probe));
    const TestDir dir;
    const WineRun copies = runWine(dir, probe, {});
    ASSERT_TRUE(copies.finished && copies.status.exited && copies.status.code == 0)
        << describe(copies.status) << "\n" << copies.err;
    EXPECT_NE(copies.out.find("overrun=0xc0000409 within=0x00000000\n"), std::string::npos) << copies.out;

    std::vector<std::string> guards;
    for (int start = 0; start < 2; ++start) {
        const WineRun run = runWine(dir, probe, {"guard"});
        ASSERT_TRUE(run.finished && run.status.exited && run.status.code == 0) << describe(run.status);
        ASSERT_EQ(run.out.rfind("guard=0x", 0), 0u) << run.out;
        guards.push_back(trimmed(run.out));
    }
    EXPECT_NE(guards[0], "guard=0x00000000");
    EXPECT_NE(guards[0], guards[1]) << "the same guard at two starts";
}

}  // namespace
}  // namespace orv::test
