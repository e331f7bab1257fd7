// Which driver a connection definition uses, from the access layer's
// connections and drivers files.
#pragma once
#include <string>

namespace orv {

struct DriverSettings {
    std::string driverName;
    std::string libraryName;
    std::string vendorLib;
    std::string getDriverFunc;
};

// The DriverName line of the connection's section in the connections file,
// then LibraryName, VendorLib and GetDriverFunc from that driver's section in
// the drivers file; both files read afresh. Throws orv::Error when a file
// cannot be read or the driver, library, client library or entry point name
// is empty.
DriverSettings LookUpDriver(const std::string& connectionsFile, const std::string& connectionName,
                            const std::string& driversFile);

}  // namespace orv
