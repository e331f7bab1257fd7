/*
 * Builds heap text piece by piece and holds small helpers for C strings. The appenders all end in
 * dbx_text_append_n, the one place that grows the storage, so the terminator and the sticky
 * failure flag are kept there. A DbxText must start zeroed, since growing, moving and freeing all
 * act on its data pointer.
 */
#include "text.h"

#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

void dbx_text_append_n(DbxText *text, const char *bytes, size_t count)
{
    if (text->failed) return;
    /* Guarantees that length + count + 1, used below, cannot wrap around. */
    if (count >= (size_t)-1 - text->length) {
        text->failed = 1;
        return;
    }
    if (text->length + count + 1 > text->capacity) {
        size_t capacity = text->capacity ? text->capacity : 64;
        char *grown;
        /* Doubles until text and terminator fit: with length 60, capacity 64 and 10 more bytes, 71
           are needed, so capacity becomes 128. */
        while (capacity < text->length + count + 1) {
            if (capacity > (size_t)-1 / 2) {
                capacity = text->length + count + 1;
                break;
            }
            capacity *= 2;
        }
        /* Kept in a separate pointer because a failed realloc leaves the old block valid and still
           owned by text. */
        grown = (char *)realloc(text->data, capacity);
        if (!grown) {
            text->failed = 1;
            return;
        }
        text->data = grown;
        text->capacity = capacity;
    }
    memcpy(text->data + text->length, bytes, count);
    text->length += count;
    text->data[text->length] = '\0';
}

void dbx_text_append(DbxText *text, const char *s)
{
    dbx_text_append_n(text, s, strlen(s));
}

void dbx_text_append_long(DbxText *text, long value)
{
    char digits[24];
    size_t pos = sizeof digits;
    /* Counted as unsigned so that the most negative value has a magnitude too. */
    unsigned long magnitude = value < 0 ? 0UL - (unsigned long)value : (unsigned long)value;
    /* Fills the buffer from its end: -305 writes 5, 0, 3 and then the sign, leaving pos at 20 and
       four characters to append. Running at least once gives 0 its digit. */
    do {
        digits[--pos] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--pos] = '-';
    dbx_text_append_n(text, digits + pos, sizeof digits - pos);
}

const char *dbx_text_str(const DbxText *text)
{
    return text->data ? text->data : "";
}

void dbx_text_clear(DbxText *text)
{
    text->length = 0;
    text->failed = 0;
    if (text->data) text->data[0] = '\0';
}

void dbx_text_free(DbxText *text)
{
    free(text->data);
    text->data = NULL;
    text->length = 0;
    text->capacity = 0;
    text->failed = 0;
}

void dbx_text_move(DbxText *to, DbxText *from)
{
    free(to->data);
    *to = *from;
    /* Both structs now point at the same block; clearing this one prevents a second free. */
    from->data = NULL;
    from->length = 0;
    from->capacity = 0;
    from->failed = 0;
}

DbxResult dbx_fail(DbxText *error, DbxResult code, const char *first, ...)
{
    const char *piece;
    va_list pieces;
    /* Clears before reading the pieces, so none of them may point into error's own text. */
    dbx_text_clear(error);
    va_start(pieces, first);
    for (piece = first; piece; piece = va_arg(pieces, const char *)) dbx_text_append(error, piece);
    va_end(pieces);
    return code;
}

void dbx_copy_text(const char *s, char *buffer, size_t size)
{
    size_t n;
    if (!buffer || size == 0) return;
    n = strlen(s);
    /* One byte is kept for the terminator: size 4 turns "schema" into "sch". */
    if (n > size - 1) n = size - 1;
    memcpy(buffer, s, n);
    buffer[n] = '\0';
}

char *dbx_strdup(const char *s)
{
    const size_t size = strlen(s) + 1;
    char *copy = (char *)malloc(size);
    if (copy) memcpy(copy, s, size);
    return copy;
}
