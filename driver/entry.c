/* What the driver library exports: its entry point under the name the
 * drivers file (dbxdrivers.ini) gives, and natively its mark (on Windows the
 * mark is a resource, mark.rc). */
#include "driver/include/dbxdriver.h"

DBX_EXPORT __typeof__(*(DbxGetDriverFunc)0) getSQLDriverINTERBASE;

DBX_EXPORT DbxResult DBX_CALL getSQLDriverINTERBASE(const char *vendor_lib, const char *error_resource_file,
                                                    const DbxDriverApi **api, DbxDriver **driver, char *error,
                                                    size_t error_size)
{
    return dbxBuiltInDriver(vendor_lib, error_resource_file, api, driver, error, error_size);
}

#ifndef _WIN32
extern DBX_EXPORT const char DBXORVANDELDRIVER[];
DBX_EXPORT const char DBXORVANDELDRIVER[] = DBX_DRIVER_MARK;
#endif
