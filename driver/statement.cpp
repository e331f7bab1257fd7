/*
 * Wraps a DSQL statement handle in an object and decodes the client's row counts. The constructor
 * allocates the handle, the destructor drops it, and between them prepare must precede execute,
 * and execute rowsAffected. A failed client call becomes an exception through checkStatus, except
 * in the destructor. rowsAffectedFromInfo works on plain bytes and needs no statement.
 */
#include "statement.h"

#include "driver_error.h"
#include "status.h"

namespace orv::dbx {

Statement::Statement(const ClientLibrary& client, isc_db_handle* database) : client_(client) {
    ISC_STATUS_ARRAY status{};
    client_.call().dsql_allocate_statement(status, database, &handle_);
    // If this throws, the destructor does not run, which is right as no statement was allocated.
    checkStatus(client_, status);
}

Statement::~Statement() {
    if (handle_ == isc_stmt_handle{}) return;
    ISC_STATUS_ARRAY status{};
    // The status is left unread because a destructor must not throw.
    client_.call().dsql_free_statement(status, &handle_, DSQL_drop);
}

void Statement::prepare(isc_tr_handle* transaction, const char* sql, unsigned short dialect) {
    ISC_STATUS_ARRAY status{};
    // Length 0: the text is NUL-terminated, whatever its length.
    client_.call().dsql_prepare(status, transaction, &handle_, 0, sql, dialect, nullptr);
    checkStatus(client_, status);
}

void Statement::execute(isc_tr_handle* transaction) {
    ISC_STATUS_ARRAY status{};
    client_.call().dsql_execute(status, transaction, &handle_, SQLDA_VERSION1, nullptr);
    checkStatus(client_, status);
}

int64_t Statement::rowsAffected() {
    const char items[] = {isc_info_sql_records};
    char info[128] = {};
    ISC_STATUS_ARRAY status{};
    client_.call().dsql_sql_info(status, &handle_, sizeof items, items, sizeof info, info);
    checkStatus(client_, status);
    return rowsAffectedFromInfo(info, sizeof info);
}

namespace {

[[noreturn]] void malformed() { throw DriverError(DBX_E_FAILED, "malformed statement information from the client"); }

// Info answers carry little-endian integers of the given length.
uint32_t readInteger(const unsigned char* bytes, std::size_t length) {
    uint32_t value = 0;
    // Goes from the last byte to the first: 2C 01 gives 1, then 1 * 256 + 44 = 300.
    for (std::size_t i = length; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

}  // namespace

// Reads items made of a code, a two-byte length and that many bytes. A records item nests counters
// of the same shape. With length 15 it may hold an insert count of 3 (7 bytes), an update count of
// 2 (7 bytes) and an end marker: pos is 3 after the header, end is 18, and the total is 5. An end
// marker must follow at 18.
int64_t rowsAffectedFromInfo(const char* info, std::size_t size) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(info);
    std::size_t pos = 0;
    int64_t total = 0;
    while (pos < size && bytes[pos] != isc_info_end) {
        const unsigned char item = bytes[pos++];
        // A truncated answer would give too low a count, so it is an error rather than a partial
        // total.
        if (item == isc_info_truncated || pos + 2 > size) malformed();
        const std::size_t length = readInteger(bytes + pos, 2);
        pos += 2;
        if (pos + length > size) malformed();
        if (item == isc_info_sql_records) {
            const std::size_t end = pos + length;
            while (pos < end && bytes[pos] != isc_info_end) {
                const unsigned char counter = bytes[pos++];
                if (pos + 2 > end) malformed();
                const std::size_t valueLength = readInteger(bytes + pos, 2);
                pos += 2;
                // Four bytes are the most readInteger can hold in its uint32_t.
                if (valueLength > 4 || pos + valueLength > end) malformed();
                if (counter == isc_info_req_insert_count || counter == isc_info_req_update_count ||
                    counter == isc_info_req_delete_count) {
                    // Other counters, such as rows selected, are stepped over without being added.
                    total += readInteger(bytes + pos, valueLength);
                }
                pos += valueLength;
            }
            // Skips whatever follows the inner end marker, so the outer loop resumes at the next
            // item.
            pos = end;
        } else {
            pos += length;
        }
    }
    if (pos >= size) malformed();  // no end marker
    return total;
}

}  // namespace orv::dbx
