// One DSQL statement: allocated, prepared and executed once, dropped when its
// owner goes.
#pragma once
#include <ibase.h>

#include <cstddef>
#include <cstdint>

#include "client_library.h"

namespace orv::dbx {

class Statement {
public:
    Statement(const ClientLibrary& client, isc_db_handle* database);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(isc_tr_handle* transaction, const char* sql, unsigned short dialect);
    void execute(isc_tr_handle* transaction);
    // Rows inserted, updated and deleted by the execution.
    int64_t rowsAffected();

private:
    const ClientLibrary& client_;
    isc_stmt_handle handle_{};
};

// Sums the insert, update and delete counts of an isc_info_sql_records answer.
// Throws DriverError(DBX_E_FAILED) when the answer is truncated or malformed.
int64_t rowsAffectedFromInfo(const char* info, std::size_t size);

}  // namespace orv::dbx
