// The Wine worker of a test process, taken before any test code runs.
//
// The rig (scripts/rig.sh) runs several Wine workers, each a prefix with its
// own wineserver and X display, and describes them to ctest as resources of
// type "wine". ctest hands each test marked WINE one of them; here that
// worker's variables (WINEPREFIX, DISPLAY from <ORV_WINE_WORKERS>/<id>.env)
// replace the ones inherited from the rig's env.sh, so that every Wine program
// the test starts, and every getenv("WINEPREFIX"), sees that worker only.
//
// A test program marked WINE (built with ORV_WINE_TEST_PROGRAM) also holds its
// prefix's lock for its whole run: two test processes never share a prefix, even under a ctest run
// that hands out no resources (they then take turns on the first worker).
//
// Linked as an object into every test program; without ctest's variables it
// changes nothing.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

#ifdef ORV_WINE_TEST_PROGRAM
constexpr bool kHoldsPrefix = true;
#else
constexpr bool kHoldsPrefix = false;
#endif

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "Wine worker: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

std::string env(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? value : "";
}

// The id of the "wine" resource ctest gave this process ("id:w2,slots:1").
std::optional<std::string> assignedWorker() {
    const std::string count = env("CTEST_RESOURCE_GROUP_COUNT");
    if (count.empty()) return std::nullopt;
    const int groups = std::atoi(count.c_str());
    for (int g = 0; g < groups; ++g) {
        const std::string group = "CTEST_RESOURCE_GROUP_" + std::to_string(g);
        if (env(group) != "wine") continue;
        const std::string allocation = env(group + "_WINE");
        for (std::size_t start = 0; start < allocation.size();) {
            std::size_t end = allocation.find(',', start);
            if (end == std::string::npos) end = allocation.size();
            if (allocation.compare(start, 3, "id:") == 0) return allocation.substr(start + 3, end - start - 3);
            start = end + 1;
        }
        fail("ctest gave a \"wine\" resource without an id: " + allocation);
    }
    return std::nullopt;
}

// A shell word as the rig writes it: 'text' pieces and \x escapes.
std::string unquote(const std::string& word) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] == '\'') {
            const std::size_t close = word.find('\'', i + 1);
            if (close == std::string::npos) fail("unclosed quote in a worker file: " + word);
            out += word.substr(i + 1, close - i - 1);
            i = close;
        } else if (word[i] == '\\' && i + 1 < word.size()) {
            out += word[++i];
        } else {
            out += word[i];
        }
    }
    return out;
}

// `export NAME=value` lines; comments and blank lines skipped.
std::vector<std::pair<std::string, std::string>> readWorkerFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) fail("cannot read " + path + " (is the rig that wrote the resource file still up?)");
    std::vector<std::pair<std::string, std::string>> variables;
    static const std::string kExport = "export ";
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t eq = line.find('=');
        if (line.compare(0, kExport.size(), kExport) != 0 || eq == std::string::npos)
            fail("unexpected line in " + path + ": " + line);
        variables.emplace_back(line.substr(kExport.size(), eq - kExport.size()), unquote(line.substr(eq + 1)));
    }
    return variables;
}

void takeWorker(const std::string& id) {
    const std::string dir = env("ORV_WINE_WORKERS");
    if (dir.empty()) fail("ctest gave Wine worker " + id + " but ORV_WINE_WORKERS is not set (source the rig's env.sh)");
    for (const auto& [name, value] : readWorkerFile(dir + "/" + id + ".env")) {
        if (setenv(name.c_str(), value.c_str(), 1) != 0) fail("setenv " + name + ": " + std::strerror(errno));
    }
}

// Listing the tests (as the build's test discovery does) runs none of them.
bool onlyListing() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(in, arg, '\0')) {
        if (arg == "--gtest_list_tests") return true;
    }
    return false;
}

// Held until the process ends; not inherited by the programs it starts.
void lockPrefix() {
    const std::string prefix = env("WINEPREFIX");
    if (prefix.empty()) return;
    const std::string path = prefix + "/orv-test.lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot open " + path + ": " + std::strerror(errno));
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) fail("cannot lock " + path + ": " + std::strerror(errno));
    }
}

// Before every other constructor of the program, and so before main().
__attribute__((constructor(101))) void takeWineWorker() {
    if (const std::optional<std::string> id = assignedWorker()) takeWorker(*id);
    if (kHoldsPrefix && !onlyListing()) lockPrefix();
    // Native programs a test starts inherit the worker as it is now.
    unsetenv("CTEST_RESOURCE_GROUP_COUNT");
}

}  // namespace
