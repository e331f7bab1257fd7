/*
 * Creates a throwaway Firebird database in a fresh temporary folder, runs SQL on it, reads results
 * back as text, and finally drops it and removes the folder. All work goes through one attachment;
 * each statement given to execute() and each select given to rows() has a transaction of its own,
 * committed by the former and rolled back by the latter. A select passes through Statement and
 * OutputArea, whose buffers the fetch fills, to columnText(), which picks the text form by column
 * type. Failed calls become exceptions through checkStatus(), while the scope owners release their
 * handles.
 */
#include "support/firebird_db.h"

#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "support/firebird_api.h"

namespace orv::test {

namespace fs = std::filesystem;

namespace {

std::string envOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset: an empty ORV_FB_PORT still gives 3050.
    return value && *value ? value : fallback;
}

}  // namespace

std::string firebirdPassword() { return envOr("ORV_FB_PASSWORD", "orvtest"); }
std::string firebirdHost() { return envOr("ORV_FB_HOST", "127.0.0.1"); }
std::string firebirdPort() { return envOr("ORV_FB_PORT", "3050"); }
std::string firebirdServerPrefix() { return firebirdHost() + "/" + firebirdPort() + ":"; }

namespace {

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "orv-fb-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern becomes the folder's real name. It creates
    // the folder for its owner only, which is why the permissions are widened next.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    // A server running as another user must be able to create the file here.
    fs::permissions(pattern, fs::perms::all);
    return pattern;
}

// One transaction of the fixture; rolled back unless committed.
class Transaction {
public:
    Transaction(isc_db_handle* db, bool readOnly) {
        // Read committed with record versions lets a read take the last committed version of a row
        // that another transaction is changing. With nowait, a lock conflict fails at once instead
        // of hanging the test.
        const char tpb[] = {isc_tpb_version3, readOnly ? char{isc_tpb_read} : char{isc_tpb_write},
                            isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
        ISC_STATUS_ARRAY status{};
        isc_start_transaction(status, &handle_, 1, db, static_cast<unsigned short>(sizeof tpb), tpb);
        checkStatus(status, "start transaction");
    }
    ~Transaction() {
        // A successful commit sets the handle to zero. It is still set after an exception or a
        // failed commit, and then the work is undone here; errors are dropped because a destructor
        // must not throw.
        if (handle_) {
            ISC_STATUS_ARRAY status{};
            isc_rollback_transaction(status, &handle_);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    isc_tr_handle* handle() { return &handle_; }
    void commit() {
        ISC_STATUS_ARRAY status{};
        isc_commit_transaction(status, &handle_);
        checkStatus(status, "commit");
    }

private:
    isc_tr_handle handle_{};
};

class Statement {
public:
    explicit Statement(isc_db_handle* db) {
        ISC_STATUS_ARRAY status{};
        isc_dsql_allocate_statement(status, db, &handle_);
        checkStatus(status, "allocate statement");
    }
    ~Statement() {
        ISC_STATUS_ARRAY status{};
        // DSQL_drop releases the statement itself along with any open cursor; DSQL_close would
        // only close the cursor.
        isc_dsql_free_statement(status, &handle_, DSQL_drop);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    isc_stmt_handle* handle() { return &handle_; }

private:
    isc_stmt_handle handle_{};
};

// An output descriptor with room for every column of a prepared query.
class OutputArea {
public:
    // XSQLDA ends in an array declared with a single element, and XSQLDA_LENGTH gives the bytes
    // needed for more. sqln says how many columns there is room for, while Firebird reports in
    // sqld how many the query has.
    explicit OutputArea(short columns) : storage_(XSQLDA_LENGTH(columns < 1 ? 1 : columns)) {
        area()->version = SQLDA_VERSION1;
        area()->sqln = columns < 1 ? 1 : columns;
    }
    XSQLDA* area() { return reinterpret_cast<XSQLDA*>(storage_.data()); }

    // Points every column at a buffer of its own.
    void bind() {
        // Needs an area that describe has filled, since the column count, types and lengths come
        // from it.
        XSQLDA* da = area();
        // Both vectors get their full size before the loop, because growing them later would leave
        // sqldata and sqlind pointing at freed memory.
        buffers_.assign(static_cast<size_t>(da->sqld), {});
        nulls_.assign(static_cast<size_t>(da->sqld), 0);
        for (short i = 0; i < da->sqld; ++i) {
            XSQLVAR& var = da->sqlvar[i];
            size_t size = static_cast<size_t>(var.sqllen);
            // A VARCHAR value starts with a two-byte length that sqllen leaves out. With sqllen 10
            // the buffer gets 10 + 2 + 8 = 20 bytes.
            if ((var.sqltype & ~1) == SQL_VARYING) size += sizeof(short);
            buffers_[static_cast<size_t>(i)].assign(size + 8, '\0');
            var.sqldata = buffers_[static_cast<size_t>(i)].data();
            var.sqlind = &nulls_[static_cast<size_t>(i)];
        }
    }

private:
    std::vector<char> storage_;  // holds the XSQLDA; char storage keeps it suitably sized
    std::vector<std::vector<char>> buffers_;
    std::vector<short> nulls_;
};

// Writes value times ten to the power of scale, without going through floating point. For 5 with
// scale -2, "5" is padded to "005" and the point goes in before the last two digits, giving
// "0.05"; 12 with scale 2 gives "1200".
std::string scaled(int64_t value, short scale) {
    // Negating as unsigned also works for the smallest int64_t, whose magnitude does not fit the
    // signed type.
    std::string digits = std::to_string(value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
    if (scale < 0) {
        const size_t places = static_cast<size_t>(-scale);
        if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
        digits.insert(digits.size() - places, ".");
    } else {
        digits.append(static_cast<size_t>(scale), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

std::string formatTime(const char* format, const std::tm& tm) {
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

std::string readBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD* id) {
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob{};
    isc_open_blob2(status, db, tr, &blob, id, 0, nullptr);
    checkStatus(status, "open blob");
    std::string text;
    char segment[4096];
    for (;;) {
        unsigned short length = 0;
        const ISC_STATUS rc = isc_get_segment(status, &blob, &length, sizeof segment, segment);
        // isc_segment means that the segment is longer than the buffer: these bytes count, and the
        // next call continues with the rest. A segment of 10000 bytes arrives as 4096, 4096 and
        // 1808. Other nonzero codes end the loop, whether at the end of the blob or on an error.
        if (rc != 0 && rc != isc_segment) break;
        text.append(segment, length);
    }
    const bool ended = status[1] == isc_segstr_eof;
    // The close gets a status vector of its own, so that a read error is still there to be thrown
    // once the blob is closed.
    ISC_STATUS_ARRAY closeStatus{};
    isc_close_blob(closeStatus, &blob);
    if (!ended) checkStatus(status, "read blob");
    return text;
}

std::string columnText(const XSQLVAR& var, isc_db_handle* db, isc_tr_handle* tr) {
    // The lowest bit of sqltype marks a column that may be null, and a negative indicator marks
    // the null itself. The bit is masked off in the switch below.
    if ((var.sqltype & 1) && *var.sqlind < 0) return FirebirdDb::kNull;
    const char* data = var.sqldata;
    // Copies the value out because a char buffer promises no alignment for wider types; sample
    // only supplies the type.
    auto as = [data](auto sample) {
        decltype(sample) value;
        std::memcpy(&value, data, sizeof value);
        return value;
    };
    std::tm tm{};
    switch (var.sqltype & ~1) {
    case SQL_TEXT: {
        std::string text(data, static_cast<size_t>(var.sqllen));
        // CHAR values come padded with blanks to their full length. For a value of blanks only,
        // find_last_not_of gives npos, npos + 1 wraps to 0, and the text becomes empty.
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    case SQL_VARYING: return std::string(data + sizeof(short), static_cast<size_t>(as(short{})));
    case SQL_SHORT: return scaled(as(short{}), var.sqlscale);
    case SQL_LONG: return scaled(as(ISC_LONG{}), var.sqlscale);
    case SQL_INT64: return scaled(as(ISC_INT64{}), var.sqlscale);
    case SQL_FLOAT: {
        char text[64];
        std::snprintf(text, sizeof text, "%.7g", static_cast<double>(as(float{})));
        return text;
    }
    // Fifteen digits are what a double holds reliably, and seven serve a float above: 0.1 reads
    // "0.1" and not "0.10000000000000001".
    case SQL_DOUBLE: {
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", as(double{}));
        return text;
    }
    case SQL_BOOLEAN: return as(FB_BOOLEAN{}) ? "TRUE" : "FALSE";
    case SQL_TYPE_DATE: {
        ISC_DATE date = as(ISC_DATE{});
        isc_decode_sql_date(&date, &tm);
        return formatTime("%Y-%m-%d", tm);
    }
    // tm has whole seconds only, so a stored fraction of a second is dropped, here and in a
    // timestamp.
    case SQL_TYPE_TIME: {
        ISC_TIME time = as(ISC_TIME{});
        isc_decode_sql_time(&time, &tm);
        return formatTime("%H:%M:%S", tm);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP stamp = as(ISC_TIMESTAMP{});
        isc_decode_timestamp(&stamp, &tm);
        return formatTime("%Y-%m-%d %H:%M:%S", tm);
    }
    case SQL_BLOB: {
        ISC_QUAD id = as(ISC_QUAD{});
        return readBlob(db, tr, &id);
    }
    default: throw std::runtime_error("rows(): column type " + std::to_string(var.sqltype) + " is not handled");
    }
}

}  // namespace

struct FirebirdDb::Attachment {
    isc_db_handle handle{};
};

FirebirdDb::FirebirdDb(FirebirdMode mode)
    : mode_(mode), server_(firebirdHost() + "/" + firebirdPort()), folder_(makeFolder()), path_(folder_ + "/test.fdb"),
      attachment_(std::make_unique<Attachment>()) {
    attach(true);
}

// `file` may contain a subfolder, which is created below the fresh folder before the database.
FirebirdDb::FirebirdDb(const std::string& serverAddress, const std::string& file)
    : mode_(FirebirdMode::Server), server_(serverAddress), folder_(makeFolder()), path_(folder_ + "/" + file),
      attachment_(std::make_unique<Attachment>()) {
    std::error_code failed;  // then the create below fails, and removes the folder
    fs::create_directories(fs::path(path_).parent_path(), failed);
    attach(true);
}

void FirebirdDb::attach(bool create) {
    try {
        ParameterBlock dpb(isc_dpb_version1);
        dpb.text(isc_dpb_user_name, kFirebirdUser);
        // The embedded engine checks no password; the user name alone is enough there.
        if (mode_ == FirebirdMode::Server) dpb.text(isc_dpb_password, firebirdPassword());
        const std::string name = connectionString();
        ISC_STATUS_ARRAY status{};
        if (create) {
            // Dialect 3 is the one SQL_DIALECT_V6 stands for, which execute() and rows() pass with
            // their statements.
            dpb.number(isc_dpb_sql_dialect, 3);
            dpb.number(isc_dpb_page_size, 8192);
            // Forced writes off leaves flushing to the system's cache. That is faster, and losing
            // data in a crash does not matter for a database that is thrown away.
            dpb.number(isc_dpb_force_write, 0);
            isc_create_database(status, 0, name.c_str(), &attachment_->handle, dpb.size(), dpb.data(), 0);
            checkStatus(status, "create database " + name);
        } else {
            isc_attach_database(status, 0, name.c_str(), &attachment_->handle, dpb.size(), dpb.data());
            checkStatus(status, "attach " + name);
        }
    } catch (...) {
        // Creation runs only from the constructors, and an object whose constructor throws gets no
        // destructor call, so the folder has to go here. After a failed reconnect() the object
        // lives on and its destructor removes the folder.
        if (create) {
            std::error_code ignored;
            fs::remove_all(folder_, ignored);
        }
        throw;
    }
}

void FirebirdDb::reconnect() {
    if (attachment_->handle) {
        ISC_STATUS_ARRAY ignored{};  // the attachment may be long gone
        isc_detach_database(ignored, &attachment_->handle);
        // A failed detach can leave the old handle in place, and isc_attach_database refuses a
        // handle that is not zero.
        attachment_->handle = 0;
    }
    attach(false);
}

FirebirdDb::~FirebirdDb() {
    ISC_STATUS_ARRAY status{};
    // A successful drop also ends the attachment and clears the handle. It fails, for instance,
    // while another connection uses the database; then this one is detached and the folder's
    // removal is still tried.
    if (isc_drop_database(status, &attachment_->handle) != 0 && attachment_->handle) {
        ISC_STATUS_ARRAY detachStatus{};
        isc_detach_database(detachStatus, &attachment_->handle);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string FirebirdDb::connectionString() const {
    return mode_ == FirebirdMode::Server ? serverConnectionString() : embeddedConnectionString();
}

void FirebirdDb::execute(const std::string& sql) {
    Transaction tr(&attachment_->handle, false);
    ISC_STATUS_ARRAY status{};
    isc_dsql_execute_immediate(status, &attachment_->handle, tr.handle(), 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
    checkStatus(status, sql);
    tr.commit();
}

// Each statement is committed before the next starts, so a table created by one can be filled by
// the next. When one fails, the earlier ones stay in effect and the later ones do not run.
void FirebirdDb::execute(std::initializer_list<std::string> statements) {
    for (const std::string& sql : statements) execute(sql);
}

std::vector<FirebirdDb::Row> FirebirdDb::rows(const std::string& select) {
    Transaction tr(&attachment_->handle, true);
    Statement statement(&attachment_->handle);
    // Room for one column is enough to prepare: Firebird still reports the true count in sqld. A
    // select of three columns gives 3 there, and describe then fills a second area of that size.
    OutputArea out(1);
    ISC_STATUS_ARRAY status{};
    isc_dsql_prepare(status, tr.handle(), statement.handle(), 0, select.c_str(), SQL_DIALECT_V6, out.area());
    checkStatus(status, select);
    const short columns = out.area()->sqld;
    OutputArea described(columns);
    isc_dsql_describe(status, statement.handle(), SQLDA_VERSION1, described.area());
    checkStatus(status, select);
    described.bind();
    isc_dsql_execute(status, tr.handle(), statement.handle(), SQLDA_VERSION1, nullptr);
    checkStatus(status, select);

    std::vector<Row> result;
    for (;;) {
        const ISC_STATUS rc = isc_dsql_fetch(status, statement.handle(), SQLDA_VERSION1, described.area());
        // 100 marks the end of the rows; real errors are thrown by the check below. Each fetch
        // overwrites the same buffers, so a row is turned into text before the next one is
        // fetched.
        if (rc == 100) break;
        checkStatus(status, select);
        Row row;
        for (short i = 0; i < columns; ++i)
            row.push_back(columnText(described.area()->sqlvar[i], &attachment_->handle, tr.handle()));
        result.push_back(std::move(row));
    }
    return result;
}

// The select must give exactly one row of one column. No row at all is an error and not an empty
// string, whereas a null comes back as kNull.
std::string FirebirdDb::value(const std::string& select) {
    const std::vector<Row> all = rows(select);
    if (all.size() != 1 || all[0].size() != 1) {
        throw std::runtime_error(select + ": expected one value, got " + std::to_string(all.size()) + " rows");
    }
    return all[0][0];
}

}  // namespace orv::test

// The Firebird client (and the ICU and libtommath it loads) keeps caches it never
// frees; under LeakSanitizer they would fail every test that touches a database.
extern "C" const char* __lsan_default_suppressions() {
    // An entry silences a leak when its text matches a function, source file or module in the
    // allocation's stack.
    return "leak:libfbclient.so\nleak:libEngine12.so\nleak:libicuuc.so\nleak:libtommath.so\n"
           // glibc's records of loaded libraries: with thread-local blocks unscanned they look lost.
           "leak:_dl_map_object_deps\nleak:_dl_new_object\n";
}

// Firebird unloads its plugins while shutting down at exit; the leak check that
// follows would then walk their stale thread-local blocks and crash.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
