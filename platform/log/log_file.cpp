#include "log_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "log_text.h"
#include "platform/os/dynlib.h"
#include "platform/os/handle.h"
#include "platform/os/system_version.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#endif

namespace orv::runlog {

namespace {

// How long another holder of the log is waited for: a second copy holds it
// for the moment of one write.
constexpr int kOpenTries = 25;
constexpr unsigned kRetryMilliseconds = 40;

#ifdef _WIN32

// The log opened for reading and writing with no sharing: made anew where
// nothing has its name (CREATE_NEW follows no link planted there), else the
// file at the name itself, which must be a plain file of its own. An empty
// one is made anew (see AppendBounded).
class ExclusiveFile {
public:
    bool open(const std::string& path) noexcept {
        const SystemVersion system = ReadSystemVersion();
        nt_ = system.family == SystemVersion::Family::WindowsNT;
        // Reparse points (links, junctions) came with Windows 2000.
        const DWORD itself = nt_ && system.major >= 5 ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
        bool remade = false;
        for (int attempt = 0; attempt < kOpenTries; ++attempt) {
            file_.reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
            fresh_ = static_cast<bool>(file_);
            if (!fresh_)
                file_.reset(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        itself, nullptr));
            std::uint64_t bytes = 0;
            if (file_ && (fresh_ || !plain())) return fresh_;
            // Once: one that comes back is refused for its start.
            if (file_ && (remade || !size(bytes) || bytes != 0)) return true;
            if (file_) {
                remade = true;
                file_.reset();
                if (remake(path)) return fresh_ = true;
                if (nt_) return false;
                // The 95 family has no MoveFileEx, and no links either.
                DeleteFileA(path.c_str());
                continue;
            }
            const DWORD error = GetLastError();
            if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) return false;
            Sleep(kRetryMilliseconds);
        }
        return false;
    }

    // Made by this open: empty, and nobody else's.
    bool fresh() const noexcept { return fresh_; }
    // The 95 family cannot tell a file of its own (plain()): there the log
    // is only ever appended to, never rewritten.
    bool mayRewrite() const noexcept { return nt_; }

    // Sizes beyond 4 GB count as unreadable: such a log is started afresh.
    bool size(std::uint64_t& bytes) const noexcept {
        DWORD high = 0;
        const DWORD low = GetFileSize(file_.get(), &high);
        if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
        bytes = (static_cast<std::uint64_t>(high) << 32) | low;
        return true;
    }

    bool read(std::uint64_t offset, std::size_t count, std::string& out) const {
        if (!seek(offset)) return false;
        out.assign(count, '\0');
        std::size_t done = 0;
        while (done < count) {
            DWORD got = 0;
            if (!ReadFile(file_.get(), &out[done], static_cast<DWORD>(count - done), &got, nullptr) || got == 0)
                return false;
            done += got;
        }
        return true;
    }

    bool write(std::uint64_t offset, std::string_view data) const noexcept {
        if (!seek(offset)) return false;
        DWORD written = 0;
        return WriteFile(file_.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
               written == data.size();
    }

    // Ends the file where the last write ended.
    bool truncateHere() const noexcept { return SetEndOfFile(file_.get()) != 0; }

private:
    // The log made anew in place of an empty file: a file of its own beside
    // it, moved onto its name. The move replaces the name itself, a link
    // there too, never what a link leads to; Wine shows no Unix link, and
    // its DeleteFile removes what one leads to.
    bool remake(const std::string& path) noexcept {
        using MoveFileExFn = BOOL(WINAPI*)(LPCSTR, LPCSTR, DWORD);
        const auto move = libraryRoutine<MoveFileExFn>(GetModuleHandleA("kernel32.dll"), "MoveFileExA");
        // Named by this process, so that one left by a run killed before its
        // move stands in no later run's way.
        char made[MAX_PATH + 10];
        if (path.size() >= MAX_PATH) return false;
        std::memcpy(made, path.data(), path.size());
        char* at = made + path.size();
        *at++ = '.';
        const DWORD id = GetCurrentProcessId();
        for (int shift = 28; shift >= 0; shift -= 4) {
            const unsigned digit = (id >> shift) & 15;
            *at++ = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        }
        *at = '\0';
        // Shared for the move only (the 95 family refuses the flag).
        file_.reset(CreateFileA(made, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_) return false;
        if (move && move(made, path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
        file_.reset();
        DeleteFileA(made);
        return false;
    }

    // Not a link, a reparse point or a folder, and no second name (a hard
    // link). Wine follows a Unix symbolic link unseen: see AppendBounded.
    bool plain() const noexcept {
        if (!nt_) return true;
        BY_HANDLE_FILE_INFORMATION info;
        return GetFileInformationByHandle(file_.get(), &info) &&
               !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) &&
               info.nNumberOfLinks == 1;
    }

    bool seek(std::uint64_t offset) const noexcept {
        if (offset > 0xFFFFFFFFu) return false;
        LONG high = 0;
        const DWORD low = SetFilePointer(file_.get(), static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN);
        return !(low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR);
    }

    UniqueFileHandle file_;
    bool nt_ = false;
    bool fresh_ = false;
};

#else

// The same rules as on Windows: made anew, or the file at the name itself
// (O_NOFOLLOW), a regular file with one name; an empty one removed first.
class ExclusiveFile {
public:
    bool open(const std::string& path) noexcept {
        for (bool removed = false;; removed = true) {
            const Opened opened = openOnce(path);
            if (opened != Opened::Empty) return opened == Opened::Yes;
            // Once: one that comes back is refused for its start.
            if (removed) return true;
            fd_.reset();
            if (unlink(path.c_str()) != 0) return false;
        }
    }

    bool fresh() const noexcept { return fresh_; }
    bool mayRewrite() const noexcept { return true; }

    bool size(std::uint64_t& bytes) const noexcept {
        struct stat st {};
        if (fstat(fd_.get(), &st) != 0) return false;
        bytes = static_cast<std::uint64_t>(st.st_size);
        return true;
    }

    bool read(std::uint64_t offset, std::size_t count, std::string& out) const {
        out.assign(count, '\0');
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = pread(fd_.get(), &out[done], count - done, static_cast<off_t>(offset + done));
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    }

    bool write(std::uint64_t offset, std::string_view data) noexcept {
        std::size_t done = 0;
        while (done < data.size()) {
            const ssize_t put =
                pwrite(fd_.get(), data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
            if (put <= 0) return false;
            done += static_cast<std::size_t>(put);
        }
        end_ = offset + data.size();
        return true;
    }

    bool truncateHere() const noexcept { return ftruncate(fd_.get(), static_cast<off_t>(end_)) == 0; }

private:
    enum class Opened { Yes, No, Empty };

    Opened openOnce(const std::string& path) noexcept {
        constexpr int kAccess = O_RDWR | O_NOFOLLOW | O_CLOEXEC;
        int fd = ::open(path.c_str(), kAccess | O_CREAT | O_EXCL, 0644);
        fresh_ = fd >= 0;
        if (!fresh_ && errno == EEXIST) fd = ::open(path.c_str(), kAccess);
        fd_.reset(fd);
        struct stat st {};
        if (!fd_ || fstat(fd_.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1) {
            fd_.reset();
            return Opened::No;
        }
        for (int attempt = 0; attempt < kOpenTries; ++attempt) {
            if (flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) {
                // Made and locked are two steps here: an empty file may be
                // another copy's, not yet written. One that stays empty
                // while waited for is a leftover.
                if (fresh_ || (fstat(fd_.get(), &st) == 0 && st.st_size > 0)) return Opened::Yes;
                if (attempt + 1 == kOpenTries) return Opened::Empty;
                flock(fd_.get(), LOCK_UN);
            }
            const timespec pause{0, static_cast<long>(kRetryMilliseconds) * 1000000L};
            nanosleep(&pause, nullptr);
        }
        fd_.reset();
        return Opened::No;
    }

    UniqueFd fd_;
    std::uint64_t end_ = 0;
    bool fresh_ = false;
};

#endif

bool endsWithLineBreak(const ExclusiveFile& file, std::uint64_t size) {
    if (size < 2) return size == 0;
    std::string last;
    return file.read(size - 2, 2, last) && last == "\r\n";
}

}  // namespace

bool AppendBounded(const std::string& path, std::string_view block, std::size_t limit) noexcept {
    try {
        ExclusiveFile file;
        std::uint64_t size = 0;
        if (!file.open(path) || !file.size(size)) return false;
        // What was there already must start like the log. Under Wine a Unix
        // symbolic link shows as the file it leads to: this rule then keeps
        // that file unwritten unless it is a log as well. An empty file (a
        // run killed between making the log and writing it, a full disk) was
        // removed and made anew instead: the name, not what a link there
        // leads to, so that the empty file a link leads to stays as it was.
        std::string head;
        if (!file.fresh() && !(file.read(0, 4, head) && head == kBlockStart)) return false;
        // A log left without its last line break (cut short, or not ours)
        // gets one, so that this block starts on a line of its own.
        std::string text = endsWithLineBreak(file, size) ? std::string() : std::string("\r\n");
        text.append(block.data(), block.size());
        if (size + text.size() <= limit || !file.mayRewrite()) return file.write(size, text);

        // Too big: keep the newest whole blocks that leave room for this one.
        std::string kept;
        if (text.size() < limit && size <= 0xFFFFFFFFu) {
            const std::uint64_t from = size - (limit - text.size());  // > 0 here
            const std::uint64_t start = from >= 2 ? from - 2 : 0;
            if (!file.read(start, static_cast<std::size_t>(size - start), kept)) return false;
            kept.erase(0, FirstWholeBlock(kept));
        }
        // What is kept ends as the file did: the separator stays when it has one.
        kept += kept.empty() ? std::string_view(block) : std::string_view(text);
        return file.write(0, kept) && file.truncateHere();
    } catch (...) {
        return false;  // out of memory: the run goes on without its log
    }
}

}  // namespace orv::runlog
