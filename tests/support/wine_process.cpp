#include "support/wine_process.h"

#include "support/file_bytes.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace orv::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// How often waitForLine looks at its file.
constexpr std::chrono::milliseconds kPollInterval{10};

// Works byte by byte, so a UTF-8 letter of two bytes becomes two underscores. Different texts can
// give the same result ("a.b" and "a_b" both give "a_b"), so callers add a part of their own that
// makes the name unique.
std::string sanitized(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        out += plain ? c : '_';
    }
    return out.substr(0, 80);
}

fs::path tempRoot() {
    const char* dir = std::getenv("TMPDIR");
    return fs::path(dir && *dir ? dir : "/tmp");
}

std::string makeUniqueDir(const std::string& stem) {
    // mkdtemp overwrites the six X's in place, so the string must be writable, and afterwards it
    // holds the real folder name.
    std::string pattern = (tempRoot() / ("orv-" + sanitized(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    return pattern;
}

// For failure messages only: the arguments are joined without quoting, so one with spaces looks
// like several.
std::string commandText(const std::string& exe, const std::vector<std::string>& args) {
    std::string text = "wine " + exe;
    for (const std::string& arg : args) text += " " + arg;
    return text;
}

}  // namespace

bool wineConfigured() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix && *prefix;
}

std::string windowsBuildDir() {
    const char* dir = std::getenv("ORV_WINDOWS_BUILD_DIR");
    // A variable that is set but empty counts as unset.
    return dir && *dir ? std::string(dir) : std::string(ORV_WINDOWS_BUILD_DIR_DEFAULT);
}

std::string sampleWindowsBuildDir() {
    const char* dir = std::getenv("ORV_SAMPLE_WINDOWS_BUILD_DIR");
    return dir && *dir ? std::string(dir) : std::string(ORV_SAMPLE_WINDOWS_BUILD_DIR_DEFAULT);
}

std::string winToolPath(const std::string& exeName) {
    return windowsBuildDir() + "/rig/win-tools/" + exeName;
}

std::string cmakeCacheValue(const std::string& buildDir, const std::string& name) {
    const std::string cache = buildDir + "/CMakeCache.txt";
    if (!fs::exists(cache)) return {};
    for (const std::string& line : readLines(cache)) {
        if (line.rfind(name + ":", 0) != 0) continue;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) return line.substr(eq + 1);
    }
    return {};
}

::testing::AssertionResult windowsBuildHas(const std::string& path, const std::string& preset) {
    if (fs::exists(path)) return ::testing::AssertionSuccess();
    // The build it belongs to: the nearest folder above it that was configured.
    for (fs::path dir = fs::path(path).parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
        if (!fs::exists(dir / "CMakeCache.txt")) continue;
        const std::string name = cmakeCacheValue(dir.string(), "ORV_PACKAGE");
        const std::string package = name.empty() ? std::string() : " (of " + name + ")";
        return ::testing::AssertionFailure() << "no " << path << ": the Windows build in " << dir.string() << package
                                             << " has not made it (cmake --build " << dir.string() << ")";
    }
    return ::testing::AssertionFailure() << "no " << path << ", and no configured build holds it: build the Windows "
                                         << "tree first (cmake --preset " << preset << " && cmake --build --preset "
                                         << preset << ")";
}

std::string wineWindowsFolder() {
    const char* prefix = std::getenv("WINEPREFIX");
    return std::string(prefix ? prefix : "") + "/drive_c/windows";
}

std::string toDosPath(const std::string& unixPath) {
    // Normalizing also resolves "." and "..": "/tmp/x/../a" becomes "Z:\tmp\a".
    std::string dos = "Z:" + fs::absolute(unixPath).lexically_normal().string();
    for (char& c : dos) {
        if (c == '/') c = '\\';
    }
    return dos;
}

// --- TestDir ---

TestDir::TestDir() {
    // Outside a running test there is no test info, and the stem falls back to "test". The names
    // of parameterized tests contain slashes, which `sanitized` replaces, so the folder stays a
    // single level below the temp root.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string stem = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    path_ = makeUniqueDir(stem);
}

TestDir::~TestDir() {
    const char* keep = std::getenv("ORV_KEEP_TEST_DIRS");
    // Any text that is not empty keeps the folder, even "0".
    if (keep && *keep) {
        std::printf("test folder kept: %s\n", path_.c_str());
        return;
    }
    // The overload with an error code is used because an exception must not leave a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::string TestDir::file(const std::string& relative) const {
    return path_ + "/" + relative;
}

std::string TestDir::makeDir(const std::string& relative) const {
    const std::string dir = file(relative);
    fs::create_directories(dir);
    return dir;
}

std::string TestDir::copyIn(const std::string& source, const std::string& relative) const {
    const fs::path target = file(relative);
    // copy_file makes no folders, so a nested target such as "a/b.txt" needs "a" created first.
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target.string();
}

// --- WineProcess ---

namespace {

Launch wineLaunch(const std::string& exe, const std::vector<std::string>& args, const WineOptions& options) {
    Launch launch;
    launch.argv = {"wine", exe};
    launch.argv.insert(launch.argv.end(), args.begin(), args.end());
    launch.environment = seatEnvironment(options.seat);
    launch.workDir = options.workDir;
    launch.stdinPipe = options.stdinPipe;
    launch.stdoutPath = options.stdoutPath;
    launch.stderrPath = options.stderrPath;
    return launch;
}

}  // namespace

std::vector<std::string> seatEnvironment(const WineSeat& seat) {
    std::vector<std::string> environment = currentEnvironment();
    if (!seat.prefix.empty()) environment = withVariable(environment, "WINEPREFIX", seat.prefix);
    if (!seat.display.empty()) environment = withVariable(environment, "DISPLAY", seat.display);
    return environment;
}

WineProcess::WineProcess(const std::string& exe, const std::vector<std::string>& args, const WineOptions& options)
    : ChildProcess(wineLaunch(exe, args, options)) {}

// --- one-shot runs ---

namespace {

WineRun runToEnd(const std::string& exe, const std::vector<std::string>& args, WineOptions options,
                 std::chrono::milliseconds timeout) {
    WineRun run;
    WineProcess process(exe, args, options);
    // Empty when the time ran out with the child still running; `finished` then stays false,
    // though `status` is still filled in from the kill below.
    const std::optional<ExitStatus> status = process.waitFor(timeout);
    if (status) {
        run.finished = true;
        run.status = *status;
    } else {
        run.status = process.kill();
        ADD_FAILURE() << commandText(exe, args) << " did not end within " << timeout.count()
                      << " ms; its process group was killed";
    }
    // Read only after the program has ended or been killed, so a run that timed out also returns
    // what it had written by then.
    run.out = readBytes(options.stdoutPath);
    run.err = readBytes(options.stderrPath);
    return run;
}

}  // namespace

WineRun runWine(const TestDir& dir, const std::string& exe, const std::vector<std::string>& args,
                const std::string& workDir, std::chrono::milliseconds timeout) {
    // Shared by all calls in the process, so running "a.exe" twice in one folder gives
    // "a_exe.1.out" and then "a_exe.2.out", and the second run leaves the first one's output
    // alone. Atomic, so calls from several threads get different numbers too.
    static std::atomic<int> serial{0};
    const std::string stem = dir.file(sanitized(fs::path(exe).filename().string()) + "." + std::to_string(++serial));
    WineOptions options;
    options.workDir = workDir;
    options.stdoutPath = stem + ".out";
    options.stderrPath = stem + ".err";
    return runToEnd(exe, args, options, timeout);
}

std::optional<std::string> waitForLine(const std::string& path, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The file is read before the clock is checked, so even a zero timeout looks once. The
        // whole text is returned, which may include further lines or the start of an unfinished
        // one.
        const std::string text = readBytes(path);
        if (text.find('\n') != std::string::npos) return text;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace orv::test
