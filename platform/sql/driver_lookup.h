// Which driver a connection definition uses: the driver name its
// definition gives, and that driver's section of the access layer's drivers
// file.
#pragma once
#include <string>

namespace orv {

struct DriverSettings {
    std::string driverName;
    std::string libraryName;
    std::string vendorLib;
    std::string getDriverFunc;
};

// The driver `driverName` (the DriverName line of the connection's
// definition) with LibraryName, VendorLib and GetDriverFunc from its section
// of the drivers file, read afresh. Throws orv::Error when the file cannot
// be read or the driver, library, client library or entry point name is
// empty.
DriverSettings LookUpDriver(const std::string& driverName, const std::string& connectionName,
                            const std::string& driversFile);

}  // namespace orv
