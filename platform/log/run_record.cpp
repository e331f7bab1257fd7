#include "run_record.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "log_file.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#endif

namespace orv::runlog {

namespace {

// Beyond these bytes noted the block takes no more items (its last item
// still comes): a quarter of the log's bound, so that one run that notes
// without end cannot push every earlier run out of the log.
constexpr std::size_t kMaxNotedBytes = 64 * 1024;
// Shorter secrets would blot out most items, and are guessed anyway.
constexpr std::size_t kMinSecret = 3;

struct Run {
    bool open = false;
    const char* logName = "";
    std::string header;
    // Each item as noted: its label, a NUL (no label holds one), its value.
    // The value is laid out (log_text.h) only at the end, once every secret
    // is known.
    std::vector<std::string> items;
    std::size_t noted = 0;
    std::vector<std::string> secrets;  // folded (log_text.h)

    void forget() noexcept {
        open = false;
        header.clear();
        items.clear();
        noted = 0;
        secrets.clear();
    }
};

Run& run() {
    static Run current;
    return current;
}

void item(Run& r, std::string_view label, std::initializer_list<std::string_view> parts) {
    std::string entry(label.data(), label.size());
    entry += '\0';
    for (const std::string_view part : parts) entry.append(part.data(), part.size());
    // Past what the log shows, enough to find a secret across the cut.
    entry.resize(std::min(entry.size(), label.size() + 1 + 2 * kMaxValue));
    r.noted += entry.size();
    r.items.push_back(std::move(entry));
}

#ifdef _WIN32

std::string variable(const char* name) {
    char small[MAX_PATH + 1];
    const DWORD n = GetEnvironmentVariableA(name, small, sizeof small);
    if (n < sizeof small) return std::string(small, n);
    std::string value(n, '\0');
    const DWORD got = GetEnvironmentVariableA(name, &value[0], n);
    value.resize(got < n ? got : 0);
    return value;
}

// %TEMP%; where it is not set, the system's folder for temporary files.
std::string logFolder() {
    std::string folder = variable("TEMP");
    if (folder.empty()) {
        char path[MAX_PATH + 1] = {};
        const DWORD n = GetTempPathA(sizeof path, path);
        if (n > 0 && n < sizeof path) folder.assign(path, n);
    }
    return folder;
}

constexpr char kSeparator = '\\';

#else

std::string logFolder() {
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "/tmp";
}

constexpr char kSeparator = '/';

#endif

std::string logPath(const char* name) {
    std::string folder = logFolder();
    if (folder.empty()) return {};
    if (folder.back() != '\\' && folder.back() != '/') folder += kSeparator;
    return folder + name;
}

}  // namespace

#ifdef _WIN32

Timestamp LocalTime() noexcept {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

unsigned long ProcessId() noexcept { return GetCurrentProcessId(); }

#else

Timestamp LocalTime() noexcept {
    const std::time_t seconds = std::time(nullptr);
    std::tm t{};
    localtime_r(&seconds, &t);
    return {static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
            static_cast<unsigned>(t.tm_mday),        static_cast<unsigned>(t.tm_hour),
            static_cast<unsigned>(t.tm_min),         static_cast<unsigned>(t.tm_sec)};
}

unsigned long ProcessId() noexcept { return static_cast<unsigned long>(getpid()); }

#endif

Number::Number(long value) noexcept : start_(sizeof text_) {
    const bool negative = value < 0;
    // In unsigned arithmetic, so that the smallest number has its digits too.
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        text_[--start_] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) text_[--start_] = '-';
}

void OpenRecord(const char* logName, std::string header) noexcept {
    Run& r = run();
    r.forget();
    r.open = true;
    r.logName = logName;
    r.header = std::move(header);
}

void Note(std::string_view label, std::initializer_list<std::string_view> parts) noexcept {
    try {
        Run& r = run();
        if (r.noted <= kMaxNotedBytes) item(r, label, parts);
    } catch (...) {
        // Without memory the item is lost; the run goes on.
    }
}

void Conceal(std::string_view secret) noexcept {
    try {
        if (secret.size() < kMinSecret) return;
        // A text that holds a long secret holds its start too.
        std::string folded = Folded(secret.substr(0, kMaxValue), false);
        std::vector<std::string>& secrets = run().secrets;
        if (std::find(secrets.begin(), secrets.end(), folded) == secrets.end()) secrets.push_back(std::move(folded));
    } catch (...) {
    }
}

void CloseRecord(std::string_view lastLabel, std::string_view lastValue, std::string_view omitted) noexcept {
    Run& r = run();
    try {
        if (r.open) {
            item(r, lastLabel, {lastValue});
            std::string block = std::move(r.header);
            for (const std::string& entry : r.items) {
                const std::size_t end = entry.find('\0');
                const std::string_view value = std::string_view(entry).substr(end + 1);
                AppendItem(block, std::string_view(entry.data(), end), HoldsSecret(value, r.secrets) ? omitted : value);
            }
            const std::string path = logPath(r.logName);
            if (!path.empty()) AppendBounded(path, block, kLogLimit);
        }
    } catch (...) {
        // Without memory there is no log; the run goes on.
    }
    r.forget();
}

}  // namespace orv::runlog
