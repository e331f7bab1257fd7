/* Growable text on the heap, for error texts and connection strings.
 * A failed allocation is sticky: later appends do nothing and `failed` stays
 * set, so a caller can append several pieces and check once. */
#ifndef DBX_TEXT_H
#define DBX_TEXT_H

#include <stddef.h>

#include "driver/include/dbxdriver.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DbxText {
    char *data;      /* NUL-terminated once anything was appended; owned */
    size_t length;
    size_t capacity;
    int failed;      /* an allocation failed: the text is incomplete */
} DbxText;

#define DBX_TEXT_INIT {NULL, 0, 0, 0}

void dbx_text_append_n(DbxText *text, const char *bytes, size_t count);
void dbx_text_append(DbxText *text, const char *s);
void dbx_text_append_long(DbxText *text, long value);
/* The text, or "" when nothing was appended. */
const char *dbx_text_str(const DbxText *text);
/* Empties it, keeping the storage. */
void dbx_text_clear(DbxText *text);
void dbx_text_free(DbxText *text);
/* Hands the storage over to `to` (its own is freed); `from` is left empty. */
void dbx_text_move(DbxText *to, DbxText *from);

/* Replaces `error` with the NUL-terminated pieces up to the null one and
 * returns `code`. */
DbxResult dbx_fail(DbxText *error, DbxResult code, const char *first, ...)
#ifdef __GNUC__
    __attribute__((sentinel))
#endif
    ;

/* Copies `s` into buffer (always NUL-terminated when size > 0, cut to fit). */
void dbx_copy_text(const char *s, char *buffer, size_t size);

/* A heap copy of s, or null when out of memory. */
char *dbx_strdup(const char *s);

#ifdef __cplusplus
}
#endif

#endif
