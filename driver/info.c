#include <ibase.h>

#include "core.h"

static DbxResult malformed(DbxText *error)
{
    return dbx_fail(error, DBX_E_FAILED, "malformed statement information from the client", (const char *)NULL);
}

/* Info answers carry little-endian integers of the given length. */
static uint32_t read_integer(const unsigned char *bytes, size_t length)
{
    uint32_t value = 0;
    while (length-- > 0) value = (value << 8) | bytes[length];
    return value;
}

DbxResult dbx_rows_affected_from_info(const char *info, size_t size, int64_t *rows, DbxText *error)
{
    const unsigned char *bytes = (const unsigned char *)info;
    size_t pos = 0;
    int64_t total = 0;
    while (pos < size && bytes[pos] != isc_info_end) {
        const unsigned char item = bytes[pos++];
        size_t length;
        if (item == isc_info_truncated || size - pos < 2) return malformed(error);
        length = read_integer(bytes + pos, 2);
        pos += 2;
        if (length > size - pos) return malformed(error);
        if (item == isc_info_sql_records) {
            const size_t end = pos + length;
            while (pos < end && bytes[pos] != isc_info_end) {
                const unsigned char counter = bytes[pos++];
                size_t value_length;
                if (end - pos < 2) return malformed(error);
                value_length = read_integer(bytes + pos, 2);
                pos += 2;
                if (value_length > 4 || value_length > end - pos) return malformed(error);
                if (counter == isc_info_req_insert_count || counter == isc_info_req_update_count ||
                    counter == isc_info_req_delete_count) {
                    total += read_integer(bytes + pos, value_length);
                }
                pos += value_length;
            }
            pos = end;
        } else {
            pos += length;
        }
    }
    if (pos >= size) return malformed(error); /* no end marker */
    *rows = total;
    return DBX_OK;
}
