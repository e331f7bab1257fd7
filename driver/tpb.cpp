/*
 * Builds the parameter block for a transaction from the connection's options alone: version, write
 * access, isolation, then lock waiting. The result is binary, so use its size, not a terminator.
 */
#include "tpb.h"

#include <ibase.h>

namespace orv::dbx {

std::string buildTpb(const ConnectionOptions& options) {
    std::string tpb;
    tpb += static_cast<char>(isc_tpb_version3);
    tpb += static_cast<char>(isc_tpb_write);
    if (options.isolation == DBX_ISO_REPEATABLE_READ) {
        tpb += static_cast<char>(isc_tpb_concurrency);
    } else {
        tpb += static_cast<char>(isc_tpb_read_committed);
        tpb += static_cast<char>(isc_tpb_rec_version);
    }
    tpb += static_cast<char>(options.waitOnLocks ? isc_tpb_wait : isc_tpb_nowait);
    return tpb;
}

}  // namespace orv::dbx
