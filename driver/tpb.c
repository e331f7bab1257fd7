#include <ibase.h>

#include "core.h"

size_t dbx_tpb_build(const DbxOptions *options, char tpb[DBX_TPB_CAPACITY])
{
    size_t used = 0;
    tpb[used++] = (char)isc_tpb_version3;
    tpb[used++] = (char)isc_tpb_write;
    if (options->isolation == DBX_ISO_REPEATABLE_READ) {
        tpb[used++] = (char)isc_tpb_concurrency;
    } else {
        tpb[used++] = (char)isc_tpb_read_committed;
        tpb[used++] = (char)isc_tpb_rec_version;
    }
    tpb[used++] = (char)(options->wait_on_locks ? isc_tpb_wait : isc_tpb_nowait);
    return used;
}
