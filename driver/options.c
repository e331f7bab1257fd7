/*
 * Stores the host's connection options and joins host, port and database into one name.
 * dbx_options_init has to come first: setting or freeing a text releases the old pointer, which
 * must be null or a heap copy by then. The setters check a value before they store it, so a
 * refused one leaves the earlier setting in force.
 */
#include <stdlib.h>

#include "core.h"

void dbx_options_init(DbxOptions *options)
{
    options->host_name = NULL;
    options->server_port = NULL;
    options->role_name = NULL;
    options->server_charset = NULL;
    options->wait_on_locks = 1;
    options->auto_commit = 1;
    options->isolation = DBX_ISO_READ_COMMITTED;
    options->sql_dialect = 3;
    options->connect_timeout = 0;
    options->blob_size = -1;
}

void dbx_options_free(DbxOptions *options)
{
    free(options->host_name);
    free(options->server_port);
    free(options->role_name);
    free(options->server_charset);
    /* Besides restoring the defaults this nulls the freed pointers, so freeing twice does no harm
       and the options can be set anew. */
    dbx_options_init(options);
}

static DbxResult bad_option(DbxText *error, const char *what, DbxOption option)
{
    DbxResult result = dbx_fail(error, DBX_E_ARGUMENT, what, " (option ", (const char *)NULL);
    dbx_text_append_long(error, (long)option);
    dbx_text_append(error, ")");
    return result;
}

/* An empty text is the same as none. */
static DbxResult keep_text(char **slot, const char *value, DbxText *error)
{
    char *copy = NULL;
    /* The copy is made before the old text is released, so running out of memory keeps the old
       one, and `value` may even be the text already kept. */
    if (*value) {
        copy = dbx_strdup(value);
        if (!copy) return dbx_fail(error, DBX_E_NOMEMORY, "out of memory", (const char *)NULL);
    }
    /* For an empty value `copy` is still null, which clears the option. A kept text is therefore
       never empty, and dbx_connection_string need only test for null. */
    free(*slot);
    *slot = copy;
    return DBX_OK;
}

DbxResult dbx_options_set_text(DbxOptions *options, DbxOption option, const char *value, DbxText *error)
{
    if (!value) return bad_option(error, "a text option needs a value", option);
    switch (option) {
    case DBX_OPT_HOST_NAME: return keep_text(&options->host_name, value, error);
    case DBX_OPT_SERVER_PORT: return keep_text(&options->server_port, value, error);
    case DBX_OPT_ROLE_NAME: return keep_text(&options->role_name, value, error);
    case DBX_OPT_SERVER_CHARSET: return keep_text(&options->server_charset, value, error);
    /* Accepted without being stored, though a null value has already been refused above. */
    case DBX_OPT_CUSTOM_STRING:
    case DBX_OPT_DEFAULT_SCHEMA: /* Firebird has no schemas */
        return DBX_OK;
    default: return bad_option(error, "not a text option", option);
    }
}

static int is_switch(int32_t value)
{
    return value == 0 || value == 1;
}

DbxResult dbx_options_set_int(DbxOptions *options, DbxOption option, int32_t value, DbxText *error)
{
    switch (option) {
    case DBX_OPT_WAIT_ON_LOCKS:
    case DBX_OPT_AUTOCOMMIT:
    case DBX_OPT_COMMIT_RETAIN:
    case DBX_OPT_BLOCKING_MODE:
    case DBX_OPT_OS_AUTHENTICATION:
    case DBX_OPT_MULTIPLE_TRANSACTION:
    case DBX_OPT_TRIM_CHAR:
        /* The range is checked for the switches that are not stored as well: 2 for
           DBX_OPT_TRIM_CHAR is refused, while 1 is accepted and changes nothing. */
        if (!is_switch(value)) return bad_option(error, "a switch takes 0 or 1", option);
        if (option == DBX_OPT_WAIT_ON_LOCKS) options->wait_on_locks = (int)value;
        if (option == DBX_OPT_AUTOCOMMIT) options->auto_commit = (int)value;
        return DBX_OK;
    case DBX_OPT_ISOLATION:
        /* Compared as a plain integer, so only a known level is ever cast to DbxIsolation. */
        if (value != DBX_ISO_READ_COMMITTED && value != DBX_ISO_REPEATABLE_READ && value != DBX_ISO_DIRTY_READ)
            return bad_option(error, "unknown isolation level", option);
        options->isolation = (DbxIsolation)value;
        return DBX_OK;
    case DBX_OPT_SQL_DIALECT:
        if (value < 1 || value > 3) return bad_option(error, "the SQL dialect is 1, 2 or 3", option);
        options->sql_dialect = value;
        return DBX_OK;
    case DBX_OPT_CONNECT_TIMEOUT:
        /* 0 is allowed and takes back an earlier time-out, as the parameter block gets that item
           only for values above 0. */
        if (value < 0) return bad_option(error, "a time-out cannot be negative", option);
        options->connect_timeout = value;
        return DBX_OK;
    case DBX_OPT_BLOB_SIZE:
        options->blob_size = value;
        return DBX_OK;
    default: return bad_option(error, "not a switch or number option", option);
    }
}

DbxResult dbx_connection_string(const DbxOptions *options, const char *database, DbxText *name,
                                DbxText *error)
{
    /* Host "db1", port "3050" and database "/data/a.fdb" give "db1/3050:/data/a.fdb"; without the
       port it is "db1:/data/a.fdb", and without the host "localhost/3050:/data/a.fdb". */
    if (options->host_name || options->server_port) {
        dbx_text_append(name, options->host_name ? options->host_name : "localhost");
        if (options->server_port) {
            dbx_text_append(name, "/");
            dbx_text_append(name, options->server_port);
        }
        dbx_text_append(name, ":");
    }
    dbx_text_append(name, database);
    /* The appends above are not checked one by one; a text that could not grow is noticed here. */
    if (name->failed) return dbx_fail(error, DBX_E_NOMEMORY, "out of memory", (const char *)NULL);
    return DBX_OK;
}
