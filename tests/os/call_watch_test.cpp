// The watch over a work's calls: a call past its bound is given up once, and
// its thread never comes back from it; a call within its bound goes on.
#include "platform/os/call_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orv {
namespace {

using namespace std::chrono_literals;

class HeardWatch final : public CallWatch {
public:
    struct Told {
        int kind;
        std::string text;
        unsigned long bound;
    };
    std::vector<Told> told;

private:
    void OnGivenUp(const Call& call, unsigned long bound) noexcept override {
        told.push_back({call.kind, std::string(call.text), bound});
    }
};

// A call of `length` on a thread of its own, left to run (detached): once
// given up it never comes back, and the test must not wait for it.
struct CallAside {
    std::atomic<bool> began{false};
    std::atomic<bool> wentOn{false};
    std::string text = "UPDATE T SET N = 1";

    void start(CallWatch& watch, std::chrono::milliseconds length) {
        std::thread([this, &watch, length] {
            watch.Begin({7, text});
            began = true;
            std::this_thread::sleep_for(length);
            watch.End();
            wentOn = true;
        }).detach();
        while (!began) std::this_thread::sleep_for(1ms);
    }
};

// The watches outlive the tests: a thread held inside a call given up still
// refers to its own.
HeardWatch& newWatch() {
    static std::vector<std::unique_ptr<HeardWatch>> watches;
    watches.push_back(std::make_unique<HeardWatch>());
    return *watches.back();
}

TEST(CallWatchTest, WithoutACallTheWholeBoundIsLeft) {
    HeardWatch& watch = newWatch();
    EXPECT_EQ(watch.UntilPast(5000), 5000UL);
    EXPECT_FALSE(watch.GiveUpPast(0));
    watch.Begin({1, "x"});
    watch.End();
    EXPECT_EQ(watch.UntilPast(5000), 5000UL);
    EXPECT_FALSE(watch.GiveUpPast(0));
    EXPECT_FALSE(watch.GivenUp());
    EXPECT_TRUE(watch.told.empty());
}

TEST(CallWatchTest, ACallPastItsBoundIsGivenUpOnceAndNeverComesBack) {
    HeardWatch& watch = newWatch();
    CallAside call;
    call.start(watch, 600ms);
    const unsigned long left = watch.UntilPast(200);
    EXPECT_GT(left, 0UL);
    EXPECT_LE(left, 200UL);
    EXPECT_FALSE(watch.GiveUpPast(200)) << "given up before its bound";

    std::this_thread::sleep_for(std::chrono::milliseconds(left + 20));
    EXPECT_EQ(watch.UntilPast(200), 0UL);
    EXPECT_TRUE(watch.GiveUpPast(200));
    EXPECT_TRUE(watch.GivenUp());
    EXPECT_FALSE(watch.GiveUpPast(200)) << "given up twice";
    ASSERT_EQ(watch.told.size(), 1u);
    EXPECT_EQ(watch.told[0].kind, 7);
    EXPECT_EQ(watch.told[0].text, call.text);
    EXPECT_EQ(watch.told[0].bound, 200UL);

    // The call itself ends meanwhile: its thread stays at its end.
    std::this_thread::sleep_for(800ms);
    EXPECT_FALSE(call.wentOn);
    EXPECT_THROW(watch.Begin({1, "another"}), CallGivenUp);
}

TEST(CallWatchTest, ACallWithinItsBoundGoesOn) {
    HeardWatch& watch = newWatch();
    CallAside call;
    call.start(watch, 100ms);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!call.wentOn && std::chrono::steady_clock::now() < deadline) {
        EXPECT_FALSE(watch.GiveUpPast(2000));
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(call.wentOn);
    EXPECT_FALSE(watch.GivenUp());
    EXPECT_EQ(watch.UntilPast(2000), 2000UL);
    EXPECT_TRUE(watch.told.empty());
}

}  // namespace
}  // namespace orv
