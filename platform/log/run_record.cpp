#include "run_record.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "log_file.h"
#include "log_folder.h"
#include "platform/os/spin_lock.h"
#include "platform/os/system_version.h"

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
// Shorter secrets would blot out most reasons, and are guessed anyway.
constexpr std::size_t kMinSecret = 3;

struct Run {
    bool open = false;
    const char* logName = "";
    std::string header;
    // Each item as noted, in three: its label, its own parts one after the
    // other, its text from outside. Laid out (log_text.h) only at the end,
    // once every secret is known.
    std::vector<std::string> items;
    std::size_t noted = 0;
    std::vector<std::string> secrets;  // folded (log_text.h)
    // The paths of the program's facts the items show, each ended by a line
    // break: a secret inside one of their names counts for nothing
    // (log_text.h).
    std::string shown;

    void forget() noexcept {
        open = false;
        header.clear();
        items.clear();
        noted = 0;
        secrets.clear();
        shown.clear();
    }
};

// Made before WinMain runs (its members need no code to start), and used
// only after.
Run current;
// The work's thread notes the database's facts while the window's may close
// the record (the Windows session ending in the middle of the run).
SpinLock currentLock;

Run& run() { return current; }

void item(Run& r, std::string_view label, std::initializer_list<Part> parts, std::string_view outside) {
    std::string own;
    // Past what the log shows, enough to find a secret across the cut.
    constexpr std::size_t kKept = 2 * kMaxValue;
    for (const Part& part : parts) {
        const std::string_view text(part.text().data(), std::min(part.text().size(), kKept - own.size()));
        if (part.isName()) r.shown.append(text.data(), text.size()) += '\n';
        own.append(text.data(), text.size());
    }
    outside = std::string_view(outside.data(), std::min(outside.size(), kKept - own.size()));
    r.noted += label.size() + own.size() + outside.size();
    r.items.push_back(std::string(label.data(), label.size()));
    r.items.push_back(std::move(own));
    r.items.push_back(std::string(outside.data(), outside.size()));
}

#ifdef _WIN32

// TEMP, TMP, then the Windows folder's TEMP: the first that is an absolute
// folder that exists (log_folder.h); empty for none.
std::string folderOn95() {
    char folder[MAX_PATH + 1];
    constexpr DWORD kRoom = sizeof folder - 5;  // for a separator and TEMP
    for (int candidate = 0; candidate < 3; ++candidate) {
        DWORD n = candidate < 2 ? GetEnvironmentVariableA(candidate ? "TMP" : "TEMP", folder, kRoom)
                                : GetWindowsDirectoryA(folder, kRoom);
        if (n == 0 || n >= kRoom) continue;
        if (candidate == 2) {
            if (folder[n - 1] != '\\') folder[n++] = '\\';
            std::memcpy(folder + n, "TEMP", 4);
            n += 4;
        }
        n = static_cast<DWORD>(AbsoluteFolder(std::string_view(folder, n)));
        folder[n] = '\0';
        const DWORD attributes = n ? GetFileAttributesA(folder) : INVALID_FILE_ATTRIBUTES;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {folder, n};
    }
    return {};
}

// %TEMP%; where it is not set, the system's folder for temporary files, but
// on the 95 family, where that may be the current folder.
std::string logFolder() {
    if (ReadSystemVersion().family == SystemVersion::Family::Windows95) return folderOn95();
    char folder[MAX_PATH + 1];
    DWORD n = GetEnvironmentVariableA("TEMP", folder, sizeof folder);
    // Not set, or too long to name a folder the log can be made in.
    if (n == 0 || n >= sizeof folder) n = GetTempPathA(sizeof folder, folder);
    return std::string(folder, n < sizeof folder ? n : 0);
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
    const SpinLockHold hold(currentLock);
    Run& r = run();
    r.forget();
    r.open = true;
    r.logName = logName;
    r.header = std::move(header);
}

void Note(std::string_view label, std::initializer_list<Part> parts, Outside outside) noexcept {
    const SpinLockHold hold(currentLock);
    try {
        Run& r = run();
        if (r.noted <= kMaxNotedBytes) item(r, label, parts, outside.text);
    } catch (...) {
        // Without memory the item is lost; the run goes on.
    }
}

void Conceal(std::string_view secret) noexcept {
    const SpinLockHold hold(currentLock);
    try {
        if (secret.size() < kMinSecret) return;
        // A text that holds a long secret holds its start too.
        std::string folded = Folded({secret.data(), std::min(secret.size(), kMaxValue)}, false);
        std::vector<std::string>& secrets = run().secrets;
        if (std::find(secrets.begin(), secrets.end(), folded) == secrets.end()) secrets.push_back(std::move(folded));
    } catch (...) {
    }
}

void CloseRecord(std::string_view lastLabel, std::string_view lastValue, std::string_view omitted) noexcept {
    const SpinLockHold hold(currentLock);
    Run& r = run();
    try {
        if (r.open) {
            item(r, lastLabel, {lastValue}, {});
            std::string block = std::move(r.header);
            const std::string shown = Folded(r.shown, false);
            std::string value;
            for (std::size_t i = 0; i + 2 < r.items.size(); i += 3) {
                const std::string& outside = r.items[i + 2];
                value.assign(r.items[i + 1]).append(HoldsSecret(outside, r.secrets, shown) ? omitted : outside);
                AppendItem(block, r.items[i], value);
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
