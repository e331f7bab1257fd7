// The rig's Firebird client for Windows programs: under Wine, a database named
// on the local host reaches the test server, with or without a port, as a
// site's program reaches its own server.
#include <string>

#include <gtest/gtest.h>

#include "support/firebird_db.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

// The server process that serves the asking attachment.
const char* kServerPid = "SELECT MON$SERVER_PID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION";

struct NameCase {
    const char* label;
    std::string (*host)();  // what stands before the DOS path
    const char* failure;    // nullptr: reaches the test server
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.label; }

class WineClient : public WineTestWithParam<NameCase> {};

TEST_P(WineClient, LocalNamesReachTheTestServer) {
    const NameCase& c = GetParam();
    FirebirdDb db(FirebirdMode::Server);
    const TestDir dir;
    const std::string smoke = std::string(ORV_NATIVE_BUILD_DIR) + "/rig/wine-fbclient/fbsmoke.exe";
    const WineRun run = runWine(dir, smoke, {c.host() + toDosPath(db.path()), kServerPid});
    ASSERT_TRUE(run.finished);
    if (c.failure) {
        EXPECT_EQ(run.status.code, 1) << run.out << run.err;
        EXPECT_NE(run.out.find(c.failure), std::string::npos) << run.out << run.err;
        return;
    }
    ASSERT_EQ(run.status.code, 0) << run.out << run.err;
    // The same server process as the test's own attachment over its host and port.
    EXPECT_NE(run.out.find("first value: " + db.value(kServerPid) + "\n"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Names, WineClient,
    ::testing::Values(NameCase{"LoopbackWithoutPort", [] { return std::string("127.0.0.1:"); }, nullptr},
                      NameCase{"LocalhostWithoutPort", [] { return std::string("localhost:"); }, nullptr},
                      NameCase{"TestServersHostAndPort", [] { return firebirdServerPrefix(); }, nullptr},
                      NameCase{"AnotherPortStaysAsGiven", [] { return std::string("127.0.0.1/1:"); },
                               "Unable to complete network request"}),
    ::testing::PrintToStringParamName());

}  // namespace
}  // namespace orv::test
