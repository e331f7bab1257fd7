/*
 * Turns a driver name into the settings needed to load that driver, by reading its section of the
 * drivers file and refusing incomplete ones.
 */
#include "driver_lookup.h"

#include "platform/classes/string_list.h"
#include "platform/os/error.h"
#include "platform/sql/definitions_file.h"

namespace orv {

DriverSettings LookUpDriver(const std::string& driverName, const std::string& connectionName,
                            const std::string& driversFile) {
    if (driverName.empty()) throw Error({"no driver name for connection ", connectionName});
    TStringList driver;
    driver.Assign(ReadDefinitionSection(driversFile, driverName));
    DriverSettings s;
    s.driverName = driverName;
    s.libraryName = driver.Value("LibraryName");
    s.vendorLib = driver.Value("VendorLib");
    s.getDriverFunc = driver.Value("GetDriverFunc");
    // The checks run in this order and stop at the first gap: a section lacking all three values
    // is reported for its library name alone.
    if (s.libraryName.empty()) throw Error({"no library name for driver ", s.driverName});
    if (s.vendorLib.empty()) throw Error({"no client library name for driver ", s.driverName});
    if (s.getDriverFunc.empty()) throw Error({"no entry point name for driver ", s.driverName});
    return s;
}

}  // namespace orv
