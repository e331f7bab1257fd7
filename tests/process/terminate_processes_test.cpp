// TerminateProcessesByExeName against real processes under Wine, in both
// Windows families: leftovers are sleeper.exe copies started under various
// names and folders; proc_probe.exe runs the routine; proc_state.exe reads
// which of them the system still counts as running.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/windows_family.h"
#include "support/wine_process.h"
#include "support/wine_registry.h"

namespace {

using namespace orv::test;

// How a leftover's file name is spelled, from the name looked for.
enum class Spelling { Exact, Small, Capitals, OneBefore, OneAfter, OneFewer };

// The cast to unsigned char is needed because tolower and toupper are undefined for negative
// values other than EOF, which a plain char above 0x7F may be.
std::string lettersTo(std::string text, int (*convert)(int)) {
    for (char& c : text) c = static_cast<char>(convert(static_cast<unsigned char>(c)));
    return text;
}

// For the name "ab.tmp" the last three spellings are "xab.tmp", "ab.tmpx" and "ab.tm": near misses
// that a search for part of the name, or a comparison cut to the shorter length, would wrongly
// accept.
std::string spelled(const std::string& name, Spelling spelling) {
    switch (spelling) {
    case Spelling::Exact: return name;
    case Spelling::Small: return lettersTo(name, ::tolower);
    case Spelling::Capitals: return lettersTo(name, ::toupper);
    case Spelling::OneBefore: return "x" + name;
    case Spelling::OneAfter: return name + "x";
    // Needs a name that is not empty, or size() - 1 would wrap round; the names made in this test
    // have a fixed text in them.
    case Spelling::OneFewer: return name.substr(0, name.size() - 1);
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return name;
}

// One expectation with an answer per family; in() picks the one for the family under test.
struct Expected {
    bool nt;
    bool win95;
    bool in(Family family) const { return family == Family::Nt ? nt : win95; }
};
constexpr Expected kBoth{true, true};
constexpr Expected kNeither{false, false};
// Wine's snapshot names each process by its bare file name (a real 95-family
// system gives the full path), so there a name with a folder matches nothing.
constexpr Expected kNtOnly{true, false};

// `folder` also names the PID file, so it must differ among the leftovers of a scenario; otherwise
// two sleepers would share one file and the test could read the wrong PID.
struct Leftover {
    const char* folder;
    Spelling spelling;
    Expected killed;
};

// A scenario with `wholePath` needs at least one leftover, since its first one supplies the path.
// `result` tells whether the probe should report an ended process, so it is kBoth as soon as one
// leftover falls in both families.
struct Scenario {
    const char* label;
    bool realName;        // the program's own leftover name, not one of this test's own
    bool probeUnderName;  // the probe itself runs under the exact name
    bool wholePath;       // the name given is the first leftover's full path, in capitals
    std::vector<Leftover> leftovers;
    Expected result;
};

// In WholePathMatchesOnlyThatPath folder b holds a copy with the very same file name, which must
// live on because only its folder differs. On the 95 family not even the copy in a falls, so the
// probe must then print result=0.
const Scenario kScenarios[] = {
    {"AnyFolderAndLetterCase", false, false, false,
     {{"a", Spelling::Exact, kBoth}, {"b", Spelling::Small, kBoth}, {"c", Spelling::Capitals, kBoth}},
     kBoth},
    {"LongerOrShorterNamesLiveOn", false, false, false,
     {{"a", Spelling::Exact, kBoth},
      {"b", Spelling::OneBefore, kNeither},
      {"c", Spelling::OneAfter, kNeither},
      {"d", Spelling::OneFewer, kNeither}},
     kBoth},
    {"NoMatchKillsNothing", false, false, false,
     {{"b", Spelling::OneBefore, kNeither}, {"c", Spelling::OneAfter, kNeither}, {"d", Spelling::OneFewer, kNeither}},
     kNeither},
    {"WholePathMatchesOnlyThatPath", false, false, true,
     {{"a", Spelling::Exact, kNtOnly}, {"b", Spelling::Exact, kNeither}, {"c", Spelling::Small, kNeither}},
     kNtOnly},
    {"ProbeUnderTheNameSparesItself", false, true, false,
     {{"a", Spelling::Capitals, kBoth}, {"b", Spelling::OneAfter, kNeither}},
     kBoth},
    {"ProbeAloneUnderTheNameCountsNothing", false, true, false, {}, kNeither},
    {"RealLeftoverName", true, true, false,
     {{"a", Spelling::Exact, kBoth}, {"b", Spelling::Small, kBoth}, {"c", Spelling::OneBefore, kNeither}},
     kBoth},
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.label;
}

const char* const kRealLeftoverName = "Dazir_Orvandel_Zedare_Morza.tmp";

// Unique among the tests running at the same time, whatever their letter case.
std::string ownTag() {
    // The process ID keeps test programs running side by side apart, the serial keeps calls within
    // one apart. The letter between them matters: process 1 with serial 23 gives "p1n23" and
    // process 12 with serial 3 gives "p12n3", where bare digits would both read 123.
    static int serial = 0;
    return "p" + std::to_string(getpid()) + "n" + std::to_string(++serial);
}

struct Running {
    std::string path;
    // Kept as text because it is passed on to proc_state and then looked up in its output; it must
    // be trimmed, or a line ending would make the lookup miss.
    std::string windowsPid;
    bool killed;
    std::unique_ptr<WineProcess> process;
};

// proc_state's lines, "PID alive" or "PID gone", by PID.
std::map<std::string, std::string> parseStates(const std::string& out) {
    // Reading with >> skips any white space, so Windows line ends do no harm. A PID without a
    // state at the end is dropped, and of two lines for one PID the later wins.
    std::map<std::string, std::string> states;
    std::istringstream lines(out);
    std::string pid, state;
    while (lines >> pid >> state) states[pid] = state;
    return states;
}

using Param = std::tuple<Family, Scenario>;

class TerminateProcessesTest : public WineTestWithParam<Param> {};

// The order carries the test: all leftovers run before the probe starts, the probe has ended
// before proc_state looks, and the Wine processes are checked last.
TEST_P(TerminateProcessesTest, EndsExactlyTheMatchingProcesses) {
    const Family family = std::get<0>(GetParam());
    const Scenario& scenario = std::get<1>(GetParam());
    const TestDir dir;
    // One name for the whole scenario, from which each leftover's spelling is derived. The tag
    // keeps it from matching processes of other tests.
    const std::string name = scenario.realName ? kRealLeftoverName : "Dazir_Orvandel_Zedare_Morza_" + ownTag() + ".tmp";

    std::vector<Running> leftovers;
    for (const Leftover& leftover : scenario.leftovers) {
        Running running;
        const std::string folder = std::string("leftovers/") + leftover.folder;
        running.path = dir.copyIn(winToolPath("sleeper.exe"), folder + "/" + spelled(name, leftover.spelling));
        running.killed = leftover.killed.in(family);
        const std::string pidFile = dir.file(std::string(leftover.folder) + ".pid");
        WineOptions options;
        options.workDir = dir.file(folder);
        options.stdoutPath = pidFile + ".out";
        options.stderrPath = pidFile + ".err";
        running.process = std::make_unique<WineProcess>(running.path, std::vector<std::string>{toDosPath(pidFile)}, options);
        // The sleeper writes its PID once it runs. Starting the probe without this wait could let
        // it look before the process exists, and a leftover that should fall would be missed.
        const std::optional<std::string> pid = waitForLine(pidFile);
        ASSERT_TRUE(pid.has_value()) << running.path << " did not start: " << waitForLine(options.stderrPath, {}).value_or("");
        running.windowsPid = trimmed(*pid);
        leftovers.push_back(std::move(running));
    }

    // Under the exact name the probe is a match for its own search. If it ended itself, it could
    // not print the result line checked below.
    const std::string probeName = scenario.probeUnderName ? name : "probe_" + ownTag() + ".exe";
    const std::string probe = dir.copyIn(winToolPath("proc_probe.exe"), "probe/" + probeName);
    // Declared out here so that the setting lasts while the probe runs and goes away with the
    // test. It applies to the probe's file name and must be in place before the probe starts.
    std::optional<ScopedWineAppVersion> version;
    if (family == Family::Win95) {
        version.emplace(probeName, "win95");
        ASSERT_TRUE(version->ok());
    }
    // The capitals show that a whole path, too, is compared without regard to letter case.
    const std::string asked = scenario.wholePath ? lettersTo(toDosPath(leftovers.at(0).path), ::toupper) : name;

    const WineRun run = runWine(dir, probe, {asked}, dir.file("probe"));
    ASSERT_TRUE(run.finished);
    EXPECT_TRUE(run.status.exited && run.status.code == 0) << describe(run.status) << "\n" << run.err;
    // The probe reports whether it ended something, not how many: four leftovers of which one
    // falls still give result=1.
    EXPECT_EQ(run.out, scenario.result.in(family) ? "result=1\n" : "result=0\n") << "asked for " << asked << "\n" << run.err;

    // ProbeAloneUnderTheNameCountsNothing stops here, as it has no PIDs to ask about.
    if (leftovers.empty()) return;
    std::vector<std::string> pids;
    for (const Running& running : leftovers) pids.push_back(running.windowsPid);
    const WineRun state = runWine(dir, winToolPath("proc_state.exe"), pids);
    ASSERT_TRUE(state.finished && state.status.exited && state.status.code == 0) << state.err;
    const std::map<std::string, std::string> states = parseStates(state.out);
    for (Running& running : leftovers) {
        const auto found = states.find(running.windowsPid);
        ASSERT_NE(found, states.end()) << state.out;
        const std::string expected = running.killed ? "gone" : "alive";
        EXPECT_EQ(found->second, expected) << running.path << " (asked for " << asked << ")";
        // The mismatch is already reported; going on would wait the full time limit for a process
        // that is known to be alive.
        if (found->second != expected) continue;
        if (running.killed) {
            // The Wine process under it ends as well.
            EXPECT_TRUE(running.process->waitFor(kWineRunTimeout).has_value()) << running.path << " still runs";
        } else {
            EXPECT_TRUE(running.process->running()) << running.path << " has ended";
        }
    }
}

// Combine pairs each family with each scenario, so every row needs an expectation for both.
INSTANTIATE_TEST_SUITE_P(BothFamilies, TerminateProcessesTest,
                         ::testing::Combine(bothFamilies(), ::testing::ValuesIn(kScenarios)), familyCaseName<Scenario>);

}  // namespace
