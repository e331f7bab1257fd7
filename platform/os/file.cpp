/*
 * Reads a file into a string by one of two routes: on Windows the size is asked first and a buffer
 * of that size filled, natively chunks are appended until the end. On both, an owner closes the
 * file on every way out, a throw included.
 */
#include "file.h"

#include "error.h"
#include "handle.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace orv {

#ifdef _WIN32

std::string readWholeFileDenyWrite(const std::string& path) {
    // With FILE_SHARE_READ alone the open also fails while another program holds the file open for
    // writing.
    UniqueFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throwLastError("CreateFileA");
    const DWORD size = GetFileSize(file.get(), nullptr);
    if (size == INVALID_FILE_SIZE) throwLastError("GetFileSize");
    std::string data(size, '\0');
    DWORD done = 0;
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file.get(), &data[done], size - done, &got, nullptr)) throwLastError("ReadFile");
        // Nothing more to read before the expected size: the resize below cuts off the zeros left
        // unfilled.
        if (got == 0) break;
        done += got;
    }
    data.resize(done);
    return data;
}

#else

std::string readWholeFileDenyWrite(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throwLastError("open");
    std::string data;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) throwLastError("read");
        if (got == 0) break;
        data.append(buffer, static_cast<size_t>(got));
    }
    return data;
}

#endif

}  // namespace orv
