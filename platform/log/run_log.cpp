/*
 * Gathers one run's log block in memory and appends it to a file at the end. Start clears the
 * shared Run, then lays down the header and the first items; Note adds items already laid out;
 * Conceal only remembers texts. Finish adds the exit code, applies the remembered texts to the
 * items gathered, joins header and items, and writes them. Start must come first, since it
 * discards anything noted or concealed before it. Exceptions are swallowed at each of these entry
 * points, so logging cannot stop the run.
 */
#include "run_log.h"

#include <string>
#include <utility>
#include <vector>

#include "log_file.h"
#include "log_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#endif

namespace orv::runlog {

namespace {

// Beyond this the block takes no more items (its closing item still comes).
constexpr std::size_t kMaxItems = 64 * 1024;
// Counted in bytes of the secret as passed in: "ab" is ignored, "abc" is kept.
constexpr std::size_t kMinSecret = 3;

// The header is kept apart from the items because Finish runs concealment over the items alone.
struct Run {
    bool started = false;
    const char* logName = "";
    std::string header;
    std::string items;  // laid out already (log_text.h)
    std::vector<std::string> secrets;
};

// Built on first use, so the callers need no order of static initialisation.
Run& run() {
    static Run current;
    return current;
}

// Joins the parts before layout, so AppendItem sees one whole value. It checks no size limit: that
// is Note's task, and Start and Finish come here directly.
void item(Run& r, std::string_view label, std::initializer_list<std::string_view> parts) {
    std::string value;
    for (const std::string_view part : parts) value.append(part.data(), part.size());
    AppendItem(r.items, label, value);
}

#ifdef _WIN32

Timestamp now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

unsigned long processId() { return GetCurrentProcessId(); }

void noteSystem(Run& r) {
    char path[MAX_PATH + 1] = {};
    // On failure n is 0 and the item gets an empty value.
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    item(r, "Programa", {std::string_view(path, n)});

    // The call reads the structure's size from its first field, so that must be set beforehand.
    OSVERSIONINFOA v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (!GetVersionExA(&v)) {
        item(r, "Windows", {"desconhecido (erro ", Number(GetLastError()), ")"});
        return;
    }
    // The 95 family keeps its build number in the low word.
    const bool nt = v.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const char* family = nt ? "NT " : v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? "95 " : "plataforma ? ";
    v.szCSDVersion[sizeof v.szCSDVersion - 1] = '\0';
    // The Number temporaries live until this whole call ends, so the views into them stay valid.
    // With version 4.10 and build 67766446 (0x040A08AE) on the 95 family, the low word gives "95
    // 4.10.2222".
    item(r, "Windows",
         {family, Number(v.dwMajorVersion), ".", Number(v.dwMinorVersion), ".",
          Number(nt ? v.dwBuildNumber : LOWORD(v.dwBuildNumber)), v.szCSDVersion[0] ? " " : "", v.szCSDVersion});
}

// A value that fits returns its length; a longer one returns the room needed with its terminator.
// For 300 characters n is 301, and the second call fills 300. An unset variable, or one that grew
// between the calls, gives an empty string.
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
    // Empty when neither source gave a folder; logPath passes that on and Finish writes nothing.
    return folder;
}

constexpr char kSeparator = '\\';

#else

Timestamp now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm t{};
    localtime_r(&seconds, &t);
    // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    return {static_cast<unsigned>(t.tm_year + 1900), static_cast<unsigned>(t.tm_mon + 1),
            static_cast<unsigned>(t.tm_mday),        static_cast<unsigned>(t.tm_hour),
            static_cast<unsigned>(t.tm_min),         static_cast<unsigned>(t.tm_sec)};
}

unsigned long processId() { return static_cast<unsigned long>(getpid()); }

void noteSystem(Run& r) {
    char path[4096];
    // readlink adds no terminator, so the view takes its length from n; a failure (-1) becomes
    // length 0.
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path);
    item(r, "Programa", {std::string_view(path, n > 0 ? static_cast<std::size_t>(n) : 0)});
    utsname name{};
    if (uname(&name) == 0)
        item(r, "Windows", {"nenhum (", name.sysname, " ", name.release, ")"});
    else
        item(r, "Windows", {"nenhum"});
}

// The first variable that is set and not empty wins; the fallback means the result is never empty
// here.
std::string logFolder() {
    for (const char* name : {"TEMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "/tmp";
}

constexpr char kSeparator = '/';

#endif

// "/tmp" and "/tmp/" both give "/tmp/" plus the name. The empty case returns first because back()
// needs at least one character.
std::string logPath(const char* name) {
    std::string folder = logFolder();
    if (folder.empty()) return {};
    if (folder.back() != '\\' && folder.back() != '/') folder += kSeparator;
    return folder + name;
}

}  // namespace

Number::Number(long value) noexcept : start_(sizeof text_) {
    const bool negative = value < 0;
    // In unsigned arithmetic, so that the smallest number has its digits too.
    unsigned long rest = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // Digits are filled in from the end: -305 writes 5, 0, 3, then the sign, leaving start_ at 17
    // of 21. Testing after the step gives zero its one digit.
    do {
        text_[--start_] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative) text_[--start_] = '-';
}

// Keeps the logName pointer, not a copy, so the text must last until Finish.
void Start(const char* logName, const char* version) noexcept {
    try {
        Run& r = run();
        r.header.clear();
        r.items.clear();
        r.secrets.clear();
        r.started = true;
        r.logName = logName;
        AppendHeader(r.header, now(), processId());
        item(r, "Versão", {version});
        noteSystem(r);
    } catch (...) {
        // Without memory there is no log; the run goes on.
    }
}

void Note(std::string_view label, std::initializer_list<std::string_view> parts) noexcept {
    try {
        Run& r = run();
        // Tested before adding, so the item that crosses the limit still goes in whole.
        if (r.items.size() <= kMaxItems) item(r, label, parts);
    } catch (...) {
    }
}

void Conceal(std::string_view secret) noexcept {
    try {
        if (secret.size() < kMinSecret) return;
        // As an item shows it: a secret with control bytes is found so.
        std::string shown;
        AppendValue(shown, secret);
        std::vector<std::string>& secrets = run().secrets;
        // Each secret costs Finish a pass over all the items, so a repeated one is not stored.
        for (const std::string& known : secrets)
            if (known == shown) return;
        secrets.push_back(std::move(shown));
    } catch (...) {
    }
}

int Finish(int exitCode) noexcept {
    try {
        Run& r = run();
        if (r.started) {
            // Added through item, not Note, so a full block still gets its exit code.
            item(r, "Código de saída", {Number(exitCode)});
            // Done after the last item, so a secret made known late also covers items noted before
            // it.
            for (const std::string& secret : r.secrets) ConcealIn(r.items, secret);
            const std::string path = logPath(r.logName);
            r.header += r.items;
            if (!path.empty()) AppendBounded(path, r.header, kLogLimit);
        }
        // Cleared even when Start was not called; a second Finish then writes nothing.
        r.started = false;
        r.header.clear();
        r.items.clear();
        r.secrets.clear();
    } catch (...) {
    }
    return exitCode;
}

}  // namespace orv::runlog
