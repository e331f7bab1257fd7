/*
 * Loads the vendor library and fills the table of Firebird routines that the rest of the driver
 * calls through. The constructor resolves them one after another and throws at the first that is
 * missing, so an existing object has a complete table.
 */
#include "client_library.h"

#include "driver_error.h"

namespace orv::dbx {

namespace {

// Routine is deduced from the field, so the address takes on the signature declared in ibase.h.
// Whether the name belongs to that field is not checked by the compiler.
template <class Routine>
void resolve(const SharedLibrary& library, const std::string& libraryName, const char* name, Routine& routine) {
    void* address = library.symbol(name);
    if (!address) throw DriverError(DBX_E_NOCLIENT, "the client library " + libraryName + " lacks " + name);
    routine = reinterpret_cast<Routine>(address);
}

}  // namespace

// library_ is fully constructed before the body runs, so it is destroyed properly when a lookup
// throws.
ClientLibrary::ClientLibrary(const std::string& name) : library_(name) {
    resolve(library_, name, "isc_attach_database", routines_.attach_database);
    resolve(library_, name, "isc_detach_database", routines_.detach_database);
    resolve(library_, name, "isc_start_multiple", routines_.start_multiple);
    resolve(library_, name, "isc_commit_transaction", routines_.commit_transaction);
    resolve(library_, name, "isc_rollback_transaction", routines_.rollback_transaction);
    resolve(library_, name, "isc_dsql_allocate_statement", routines_.dsql_allocate_statement);
    resolve(library_, name, "isc_dsql_prepare", routines_.dsql_prepare);
    resolve(library_, name, "isc_dsql_execute", routines_.dsql_execute);
    resolve(library_, name, "isc_dsql_free_statement", routines_.dsql_free_statement);
    resolve(library_, name, "isc_dsql_sql_info", routines_.dsql_sql_info);
    resolve(library_, name, "fb_interpret", routines_.interpret);
}

}  // namespace orv::dbx
