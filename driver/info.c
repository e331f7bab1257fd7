#include <ibase.h>
#include <string.h>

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

/* The first text of a version item: a count of texts, then each text after
 * its length byte. A later item of the kind replaces an earlier one. */
static void first_version_text(const unsigned char *data, size_t length, char *out, size_t out_size)
{
    size_t text_length;
    out[0] = '\0';
    if (length < 2 || data[0] == 0) return;
    text_length = data[1];
    if (text_length > length - 2) text_length = length - 2;
    if (text_length >= out_size) text_length = out_size - 1;
    memcpy(out, data + 2, text_length);
    out[text_length] = '\0';
}

/* The major version of "LI-V3.0.11.33637 Firebird 3.0": the platform, a dash,
 * the kind of build (V, T, ...) and the number. -1 when it cannot be read. */
static long major_version(const char *text)
{
    const char *dash = strchr(text, '-');
    long major = 0;
    const char *digit;
    if (!dash || !dash[1]) return -1;
    digit = dash + 2;
    if (*digit < '0' || *digit > '9') return -1;
    while (*digit >= '0' && *digit <= '9' && major < 1000) major = major * 10 + (*digit++ - '0');
    return major;
}

void dbx_server_from_info(const char *info, size_t size, DbxServerInfo *server)
{
    const unsigned char *bytes = (const unsigned char *)info;
    char firebird[sizeof server->version] = "";
    char plain[sizeof server->version] = "";
    size_t pos = 0;
    while (pos < size && bytes[pos] != isc_info_end && bytes[pos] != isc_info_truncated) {
        const unsigned char item = bytes[pos++];
        size_t length;
        if (size - pos < 2) break;
        length = read_integer(bytes + pos, 2);
        pos += 2;
        if (length > size - pos) break;
        if (item == isc_info_firebird_version)
            first_version_text(bytes + pos, length, firebird, sizeof firebird);
        else if (item == isc_info_version)
            first_version_text(bytes + pos, length, plain, sizeof plain);
        pos += length;
    }
    /* Only Firebird answers its own item, and only from 2.0 on does it take
     * the lock time-out; InterBase's numbers run on their own scale. */
    server->lock_timeout = firebird[0] && major_version(firebird) >= 2;
    dbx_copy_text(firebird[0] ? firebird : plain, server->version, sizeof server->version);
}
