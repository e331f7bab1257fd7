// The server's rows-affected answer (isc_dsql_sql_info with isc_info_sql_records).
// The input itself, as an answer, gets the same verdict and count as a plain
// second reading of the format. The input also serves as a recipe for a
// well-formed answer: its count must be the sum encoded, and the same answer
// cut short, or ending in isc_info_truncated, must be refused.
#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "support/driver_owners.h"
#include "fuzz_check.h"

namespace {

using orv::test::OwnedText;

bool countsRows(unsigned char counter) {
    return counter == isc_info_req_insert_count || counter == isc_info_req_update_count ||
           counter == isc_info_req_delete_count;
}

uint32_t littleEndian(const unsigned char* bytes, size_t length) {
    uint32_t value = 0;
    for (size_t i = 0; i < length; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return value;
}

// The counters inside the records cluster: up to its end or an isc_info_end.
std::optional<int64_t> plainCounters(const unsigned char* bytes, size_t size) {
    int64_t total = 0;
    size_t at = 0;
    while (at < size) {
        const unsigned char counter = bytes[at++];
        if (counter == isc_info_end) break;
        if (size - at < 2) return std::nullopt;
        const size_t length = littleEndian(bytes + at, 2);
        at += 2;
        if (length > 4 || length > size - at) return std::nullopt;
        if (countsRows(counter)) total += littleEndian(bytes + at, length);
        at += length;
    }
    return total;
}

// Clusters of item, 2-byte length and contents, up to isc_info_end; nothing
// when the answer is truncated or cut short.
std::optional<int64_t> plainRows(const unsigned char* bytes, size_t size) {
    int64_t total = 0;
    size_t at = 0;
    for (;;) {
        if (at == size) return std::nullopt;
        const unsigned char item = bytes[at++];
        if (item == isc_info_end) return total;
        if (item == isc_info_truncated || size - at < 2) return std::nullopt;
        const size_t length = littleEndian(bytes + at, 2);
        at += 2;
        if (length > size - at) return std::nullopt;
        if (item == isc_info_sql_records) {
            const auto counted = plainCounters(bytes + at, length);
            if (!counted) return std::nullopt;
            total += *counted;
        }
        at += length;
    }
}

struct Verdict {
    DbxResult result;
    int64_t rows;
    std::string error;
};

// The driver's reading, of a heap copy of exactly the answer's size.
Verdict driverReading(std::string_view answer) {
    const auto copy = std::make_unique<char[]>(answer.size());
    std::copy(answer.begin(), answer.end(), copy.get());
    OwnedText error;
    Verdict v{DBX_OK, -1, {}};
    v.result = dbx_rows_affected_from_info(copy.get(), answer.size(), &v.rows, &error.text);
    v.error = dbx_text_str(&error.text);
    return v;
}

void checkRefused(const Verdict& v) {
    FUZZ_CHECK(v.result == DBX_E_FAILED);
    FUZZ_CHECK(v.rows == -1);  // untouched
    FUZZ_CHECK(v.error == "malformed statement information from the client");
}

// The input as the recipe of an answer, one byte at a time (zeros once used up).
class Recipe {
public:
    Recipe(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    unsigned char next() { return at_ < size_ ? data_[at_++] : 0; }
    std::string bytes(size_t count) {
        std::string out;
        for (size_t i = 0; i < count; ++i) out += static_cast<char>(next());
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::string withLength(unsigned char item, const std::string& contents) {
    std::string cluster(1, static_cast<char>(item));
    cluster += static_cast<char>(contents.size() & 0xff);
    cluster += static_cast<char>((contents.size() >> 8) & 0xff);
    return cluster + contents;
}

struct Answer {
    std::string bytes;
    int64_t rows = 0;
    size_t endAt = 0;                 // where the end marker is
    std::vector<size_t> clusterStarts;
};

Answer wellFormed(Recipe& recipe) {
    Answer a;
    const int others = recipe.next() % 5;
    const int recordsAt = recipe.next() % (others + 1);
    for (int i = 0; i <= others; ++i) {
        a.clusterStarts.push_back(a.bytes.size());
        if (i == recordsAt) {
            static const unsigned char known[] = {isc_info_req_select_count, isc_info_req_insert_count,
                                                  isc_info_req_update_count, isc_info_req_delete_count};
            std::string counters;
            const int count = recipe.next() % 6;
            for (int c = 0; c < count; ++c) {
                unsigned char counter = recipe.next();
                counter = (counter & 0x80) ? counter : known[counter % 4];  // codes from 0x80 up: not counted
                const std::string value = recipe.bytes(recipe.next() % 5);
                if (countsRows(counter))
                    a.rows += littleEndian(reinterpret_cast<const unsigned char*>(value.data()), value.size());
                counters += withLength(counter, value);
            }
            const unsigned char ending = recipe.next();
            if (ending & 1) {
                counters += static_cast<char>(isc_info_end);
                if (ending & 2) counters += recipe.bytes(recipe.next() % 8);  // after the end: not read
            }
            a.bytes += withLength(isc_info_sql_records, counters);
        } else {
            unsigned char item = recipe.next();
            if (item == isc_info_end || item == isc_info_truncated || item == isc_info_sql_records)
                item = isc_info_sql_stmt_type;
            a.bytes += withLength(item, recipe.bytes(recipe.next() % 64));
        }
    }
    a.endAt = a.bytes.size();
    a.bytes += static_cast<char>(isc_info_end);
    // What follows the end marker is never read: the rest of the client's buffer.
    switch (recipe.next() % 3) {
    case 0: break;
    case 1: a.bytes.resize(std::max<size_t>(a.bytes.size(), 128), '\0'); break;
    default: a.bytes += recipe.bytes(recipe.next() % 40); break;
    }
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input as the answer itself.
    const Verdict raw = driverReading(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto plain = plainRows(data, size);
    if (plain) {
        FUZZ_CHECK(raw.result == DBX_OK);
        FUZZ_CHECK(raw.rows == *plain);
    } else {
        checkRefused(raw);
    }

    // A well-formed answer from the input as a recipe.
    Recipe recipe(data, size);
    const Answer answer = wellFormed(recipe);
    const Verdict whole = driverReading(answer.bytes);
    FUZZ_CHECK(whole.result == DBX_OK);
    FUZZ_CHECK(whole.rows == answer.rows);
    FUZZ_CHECK(plainRows(reinterpret_cast<const unsigned char*>(answer.bytes.data()), answer.bytes.size()) ==
               answer.rows);

    // Cut before its end marker: refused, and nothing read past the cut.
    const size_t cut = (recipe.next() | static_cast<size_t>(recipe.next()) << 8) % (answer.endAt + 1);
    checkRefused(driverReading(std::string_view(answer.bytes).substr(0, cut)));
    // Truncated by the client after a whole cluster.
    const size_t start = answer.clusterStarts[recipe.next() % answer.clusterStarts.size()];
    checkRefused(driverReading(answer.bytes.substr(0, start) + static_cast<char>(isc_info_truncated) +
                               std::string(3, '\0')));
    return 0;
}
