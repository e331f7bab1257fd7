// The server's version answer (isc_database_info with isc_info_firebird_version
// and isc_info_version), read after each attach to choose the lock bound.
// Whatever the bytes, the reading stays inside them, the version is a bounded
// text, and both it and the verdict on the lock time-out are what a plain
// second reading of the format gives.
#include <ibase.h>

#include <cstring>
#include <string>
#include <string_view>

#include "core.h"
#include "fuzz_check.h"

namespace {

struct Plain {
    std::string firebird;
    std::string version;
};

// The first text of a version item, cut to its item and to the field.
std::string firstText(std::string_view data) {
    if (data.size() < 2 || data[0] == 0) return {};
    const size_t length = std::min<size_t>(static_cast<unsigned char>(data[1]), data.size() - 2);
    return std::string(data.substr(2, std::min<size_t>(length, sizeof(DbxServerInfo{}.version) - 1)));
}

Plain plainReading(std::string_view answer) {
    Plain plain;
    size_t at = 0;
    while (at < answer.size()) {
        const unsigned char item = static_cast<unsigned char>(answer[at++]);
        if (item == isc_info_end || item == isc_info_truncated || answer.size() - at < 2) break;
        const size_t length = static_cast<unsigned char>(answer[at]) | static_cast<unsigned char>(answer[at + 1]) << 8;
        at += 2;
        if (length > answer.size() - at) break;
        const std::string_view data = answer.substr(at, length);
        if (item == isc_info_firebird_version) plain.firebird = firstText(data);
        if (item == isc_info_version) plain.version = firstText(data);
        at += length;
    }
    return plain;
}

// "XX-V2.5..." and later: a dash, one letter, then a major of 2 or more.
bool firebirdTwoOrLater(const std::string& text) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos || dash + 2 >= text.size()) return false;
    size_t at = dash + 2;
    long major = 0;
    if (text[at] < '0' || text[at] > '9') return false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && major < 1000)
        major = major * 10 + (text[at++] - '0');
    return major >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input, so that reading past it is caught.
    std::string answer(reinterpret_cast<const char*>(data), size);
    DbxServerInfo server;
    std::memset(&server, 0x7f, sizeof server);
    dbx_server_from_info(answer.data(), answer.size(), &server);

    FUZZ_CHECK(std::memchr(server.version, '\0', sizeof server.version) != nullptr);
    const Plain plain = plainReading(answer);
    // A NUL inside a text ends it as the program reads it.
    const std::string firebird = plain.firebird.substr(0, plain.firebird.find('\0'));
    const std::string version = plain.version.substr(0, plain.version.find('\0'));
    FUZZ_CHECK(std::string(server.version) == (firebird.empty() ? version : firebird));
    FUZZ_CHECK(server.lock_timeout == (!firebird.empty() && firebirdTwoOrLater(firebird) ? 1 : 0));
    return 0;
}
