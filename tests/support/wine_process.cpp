#include "support/wine_process.h"

#include "support/file_bytes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace orv::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::chrono::milliseconds kPollInterval{20};
// How long a program told to let go (its stdin closed) may take to end.
constexpr std::chrono::seconds kLetGoLimit{10};

ExitStatus statusFrom(int raw) {
    ExitStatus status;
    if (WIFEXITED(raw)) {
        status.exited = true;
        status.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        status.signal = WTERMSIG(raw);
    }
    return status;
}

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
    std::string pattern = (tempRoot() / ("orv-" + sanitized(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    }
    return pattern;
}

// Owns posix_spawn's file actions and attributes for one start.
class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

void openOutput(posix_spawn_file_actions_t& actions, int fd, const std::string& path) {
    const std::string& target = path.empty() ? std::string("/dev/null") : path;
    posix_spawn_file_actions_addopen(&actions, fd, target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}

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

std::vector<std::string> wineEnvironment(const std::string& prefix) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (!prefix.empty() && text.rfind("WINEPREFIX=", 0) == 0) continue;
        all.push_back(text);
    }
    if (!prefix.empty()) all.push_back("WINEPREFIX=" + prefix);
    return all;
}

std::string windowsBuildDir() {
    const char* dir = std::getenv("ORV_WINDOWS_BUILD_DIR");
    return dir && *dir ? std::string(dir) : std::string(ORV_WINDOWS_BUILD_DIR_DEFAULT);
}

std::string sampleWindowsBuildDir() {
    const char* dir = std::getenv("ORV_SAMPLE_WINDOWS_BUILD_DIR");
    return dir && *dir ? std::string(dir) : std::string(ORV_SAMPLE_WINDOWS_BUILD_DIR_DEFAULT);
}

std::string winToolPath(const std::string& exeName) {
    return windowsBuildDir() + "/rig/win-tools/" + exeName;
}

::testing::AssertionResult windowsBuildHas(const std::string& path, const std::string& preset) {
    if (fs::exists(path)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no " << path << ": build the Windows tree first (cmake --preset "
                                         << preset << " && cmake --build --preset " << preset << ")";
}

std::string wineWindowsFolder() {
    const char* prefix = std::getenv("WINEPREFIX");
    return std::string(prefix ? prefix : "") + "/drive_c/windows";
}

std::string toDosPath(const std::string& unixPath) {
    std::string dos = "Z:" + fs::absolute(unixPath).lexically_normal().string();
    for (char& c : dos) {
        if (c == '/') c = '\\';
    }
    return dos;
}

// --- TestDir ---

TestDir::TestDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string stem = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    path_ = makeUniqueDir(stem);
}

TestDir::~TestDir() {
    const char* keep = std::getenv("ORV_KEEP_TEST_DIRS");
    if (keep && *keep) {
        std::printf("test folder kept: %s\n", path_.c_str());
        return;
    }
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
    fs::create_directories(target.parent_path());
    fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    return target.string();
}

std::string describe(const ExitStatus& status) {
    if (status.exited) return "exit code " + std::to_string(status.code);
    if (status.signal) return std::string("killed by signal ") + std::to_string(status.signal);
    return "unknown end";
}

// --- WineProcess ---

WineProcess::WineProcess(const std::string& exe, const std::vector<std::string>& args,
                         const WineOptions& options) {
    SpawnSetup setup;
    int stdinRead = -1;
    if (options.stdinPipe) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe2: ") + std::strerror(errno));
        stdinRead = ends[0];
        stdinWrite_ = ends[1];
        posix_spawn_file_actions_adddup2(&setup.actions_, stdinRead, 0);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions_, 0, "/dev/null", O_RDONLY, 0);
    }
    openOutput(setup.actions_, 1, options.stdoutPath);
    openOutput(setup.actions_, 2, options.stderrPath);
    if (!options.workDir.empty()) {
        posix_spawn_file_actions_addchdir_np(&setup.actions_, options.workDir.c_str());
    }
    // A group of its own: a time-out kills the program and whatever it started.
    posix_spawnattr_setpgroup(&setup.attributes_, 0);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&setup.attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes_, &none);
    posix_spawnattr_setflags(&setup.attributes_,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words{"wine", exe};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment = wineEnvironment(options.prefix);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const int error = posix_spawnp(&pid_, "wine", &setup.actions_, &setup.attributes_, argv.data(), envp.data());
    if (stdinRead >= 0) close(stdinRead);
    if (error != 0) {
        if (stdinWrite_ >= 0) close(stdinWrite_);
        stdinWrite_ = -1;
        pid_ = -1;
        throw std::runtime_error("cannot start " + commandText(exe, args) + ": " + std::strerror(error));
    }
}

WineProcess::~WineProcess() {
    // A holder lets go by itself once its stdin closes: killed, it can leave
    // what it held (a global hook) to the next test in the prefix a while.
    if (stdinWrite_ >= 0 && running()) {
        closeStdin();
        waitFor(kLetGoLimit);
    }
    if (pid_ > 0 && running()) kill();
    closeStdin();
}

bool WineProcess::running() {
    if (status_ || pid_ <= 0) return false;
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == pid_) {
        status_ = statusFrom(raw);
        return false;
    }
    if (done < 0) {  // not ours any more: nothing to wait for
        status_ = ExitStatus{};
        return false;
    }
    return true;
}

std::optional<ExitStatus> WineProcess::waitFor(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (running()) {
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(kPollInterval);
    }
    return status_;
}

ExitStatus WineProcess::kill() {
    if (running()) {
        ::kill(-pid_, SIGKILL);
        int raw = 0;
        if (waitpid(pid_, &raw, 0) == pid_) {
            status_ = statusFrom(raw);
        } else {
            status_ = ExitStatus{};
        }
    }
    return status_.value_or(ExitStatus{});
}

void WineProcess::closeStdin() {
    if (stdinWrite_ >= 0) close(stdinWrite_);
    stdinWrite_ = -1;
}

// --- one-shot runs ---

namespace {

WineRun runToEnd(const std::string& exe, const std::vector<std::string>& args, WineOptions options,
                 std::chrono::milliseconds timeout) {
    WineRun run;
    WineProcess process(exe, args, options);
    const std::optional<ExitStatus> status = process.waitFor(timeout);
    if (status) {
        run.finished = true;
        run.status = *status;
    } else {
        run.status = process.kill();
        ADD_FAILURE() << commandText(exe, args) << " did not end within " << timeout.count()
                      << " ms; its process group was killed";
    }
    run.out = readBytes(options.stdoutPath);
    run.err = readBytes(options.stderrPath);
    return run;
}

}  // namespace

WineRun runWine(const TestDir& dir, const std::string& exe, const std::vector<std::string>& args,
                const std::string& workDir, std::chrono::milliseconds timeout) {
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

// --- registry ---

namespace {

// Outside any test folder: its output lives in a folder of its own, removed at once.
WineRun runRegistryTool(const std::vector<std::string>& args) {
    const std::string dir = makeUniqueDir("wine-reg");
    WineOptions options;
    options.stdoutPath = dir + "/reg.out";
    options.stderrPath = dir + "/reg.err";
    WineRun run = runToEnd("reg", args, options, kWineRunTimeout);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return run;
}

}  // namespace

bool setWineRegistryValue(const std::string& key, const std::string& name, const std::string& data,
                          const std::string& type) {
    const WineRun run = runRegistryTool({"add", key, "/v", name, "/t", type, "/d", data, "/f"});
    const bool ok = run.finished && run.status.exited && run.status.code == 0;
    if (!ok) {
        ADD_FAILURE() << "wine reg add " << key << " /v " << name << ": " << describe(run.status) << "\n"
                      << run.out << run.err;
    }
    return ok;
}

bool deleteWineRegistryKey(const std::string& key) {
    const WineRun run = runRegistryTool({"delete", key, "/f"});
    return run.finished && run.status.exited && run.status.code == 0;
}

ScopedWineAppVersion::ScopedWineAppVersion(const std::string& exeName, const std::string& version)
    : key_("HKCU\\Software\\Wine\\AppDefaults\\" + exeName), ok_(setWineRegistryValue(key_, "Version", version)) {}

ScopedWineAppVersion::~ScopedWineAppVersion() {
    deleteWineRegistryKey(key_);
}

namespace {

const char kUserEnvironment[] = "HKCU\\Environment";

// The type and data of a value as `reg query` lists it ("    NAME    REG_SZ    data").
std::optional<std::pair<std::string, std::string>> queryUserEnvironment(const std::string& name) {
    const WineRun run = runRegistryTool({"query", kUserEnvironment, "/v", name});
    if (!run.finished || !run.status.exited || run.status.code != 0) return std::nullopt;
    std::istringstream lines(run.out);
    const std::string lead = "    " + name + "    ";
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(lead, 0) != 0) continue;
        const std::string rest = line.substr(lead.size());
        const std::size_t gap = rest.find("    ");
        if (gap == std::string::npos) return std::make_pair(rest, std::string());
        return std::make_pair(rest.substr(0, gap), rest.substr(gap + 4));
    }
    return std::nullopt;
}

}  // namespace

ScopedWineUserEnvironment::ScopedWineUserEnvironment(const std::string& name, const std::string& value)
    : name_(name), old_(queryUserEnvironment(name)), ok_(setWineRegistryValue(kUserEnvironment, name, value)) {}

ScopedWineUserEnvironment::~ScopedWineUserEnvironment() {
    if (old_) {
        setWineRegistryValue(kUserEnvironment, name_, old_->second, old_->first);
    } else {
        runRegistryTool({"delete", kUserEnvironment, "/v", name_, "/f"});
    }
}

}  // namespace orv::test
