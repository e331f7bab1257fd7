// The Firebird client routines the driver calls, looked up by name in the
// vendor library. Only these: the Wine adapter forwards exactly this set.
#pragma once
#include <ibase.h>

#include <string>

#include "shared_library.h"

namespace orv::dbx {

struct ClientRoutines {
    decltype(&::isc_attach_database) attach_database = nullptr;
    decltype(&::isc_detach_database) detach_database = nullptr;
    decltype(&::isc_start_multiple) start_multiple = nullptr;
    decltype(&::isc_commit_transaction) commit_transaction = nullptr;
    decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
    decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
    decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
    decltype(&::isc_dsql_execute) dsql_execute = nullptr;
    decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
    decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
    decltype(&::fb_interpret) interpret = nullptr;
};

class ClientLibrary {
public:
    // Loads the library and every routine; throws DriverError(DBX_E_NOCLIENT)
    // naming the library, or the first routine it lacks.
    explicit ClientLibrary(const std::string& name);
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    const ClientRoutines& call() const noexcept { return routines_; }

private:
    SharedLibrary library_;
    ClientRoutines routines_;
};

}  // namespace orv::dbx
