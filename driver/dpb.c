/*
 * Fills the attachment parameter block in a buffer the caller owns: a version byte, then items
 * made of a tag, a length byte and the value. dbx_dpb_init has to run first, because the adding
 * functions append at `used`. Room for a whole item is checked before its first byte is written,
 * so a refused item leaves the block as it was.
 */
#include <ibase.h>
#include <string.h>

#include "core.h"

void dbx_dpb_init(DbxDpb *dpb)
{
    dpb->bytes[0] = (char)isc_dpb_version1;
    dpb->used = 1;
}

void dbx_dpb_wipe(DbxDpb *dpb)
{
    volatile char *bytes = dpb->bytes;
    size_t i;
    for (i = 0; i < sizeof dpb->bytes; ++i) bytes[i] = 0;
    /* With `used` at 0 even the version byte is gone, so the block needs dbx_dpb_init before it
       can be filled again. */
    dpb->used = 0;
}

/* Room for an item of `size` bytes, or the error that it does not fit. */
static DbxResult reserve(const DbxDpb *dpb, size_t size, DbxText *error)
{
    /* `used` never exceeds the capacity, so the subtraction cannot wrap, as adding `size` to
       `used` could. With 2040 bytes used, an item of 8 still fits and one of 9 does not. */
    if (size > sizeof dpb->bytes - dpb->used)
        return dbx_fail(error, DBX_E_ARGUMENT, "the attachment parameters are too long", (const char *)NULL);
    return DBX_OK;
}

DbxResult dbx_dpb_add_text(DbxDpb *dpb, unsigned char tag, const char *value, DbxText *error)
{
    size_t length;
    DbxResult result;
    if (!value || !*value) return DBX_OK;
    length = strlen(value);
    /* The length is stored in a single byte; 256 would be written as 0 and the value's bytes then
       read as further items. */
    if (length > 255) {
        /* Names the item, never its value: it may be the password. */
        result = dbx_fail(error, DBX_E_ARGUMENT, "an attachment parameter is longer than 255 bytes (item ",
                          (const char *)NULL);
        dbx_text_append_long(error, (long)tag);
        dbx_text_append(error, ")");
        return result;
    }
    result = reserve(dpb, 2 + length, error);
    if (result != DBX_OK) return result;
    dpb->bytes[dpb->used++] = (char)tag;
    dpb->bytes[dpb->used++] = (char)length;
    memcpy(dpb->bytes + dpb->used, value, length);
    dpb->used += length;
    return DBX_OK;
}

DbxResult dbx_dpb_add_int(DbxDpb *dpb, unsigned char tag, int32_t value, DbxText *error)
{
    const uint32_t bits = (uint32_t)value;
    int shift;
    const DbxResult result = reserve(dpb, 6, error);
    if (result != DBX_OK) return result;
    dpb->bytes[dpb->used++] = (char)tag;
    dpb->bytes[dpb->used++] = 4;
    /* Dialect 3 becomes the bytes 3, 0, 0, 0. */
    for (shift = 0; shift < 32; shift += 8) dpb->bytes[dpb->used++] = (char)(bits >> shift); /* little-endian */
    return DBX_OK;
}

DbxResult dbx_dpb_add_attachment_items(DbxDpb *dpb, const DbxOptions *options, const char *user,
                                       const char *password, DbxText *error)
{
    DbxResult result = dbx_dpb_add_text(dpb, isc_dpb_user_name, user, error);
    if (result == DBX_OK) result = dbx_dpb_add_text(dpb, isc_dpb_password, password, error);
    if (result == DBX_OK) result = dbx_dpb_add_text(dpb, isc_dpb_sql_role_name, options->role_name, error);
    if (result == DBX_OK) result = dbx_dpb_add_text(dpb, isc_dpb_lc_ctype, options->server_charset, error);
    if (result == DBX_OK) result = dbx_dpb_add_int(dpb, isc_dpb_sql_dialect, options->sql_dialect, error);
    if (result == DBX_OK && options->connect_timeout > 0)
        result = dbx_dpb_add_int(dpb, isc_dpb_connect_timeout, options->connect_timeout, error);
    return result;
}
