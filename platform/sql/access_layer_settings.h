// Where the database access layer finds its two registry files.
#pragma once
#include <string>

namespace orv {

// One of the two registry files, and whether the per-user setting named it.
struct AccessLayerFile {
    std::string path;
    bool fromSetting = false;
};

// The file named by the per-user setting "Connection Registry File", or
// "dbxconnections.ini" beside the executable when it is missing or empty.
AccessLayerFile LocateConnectionRegistry();
// The same for "Driver Registry File", or "dbxdrivers.ini" beside the executable.
AccessLayerFile LocateDriverRegistry();

// Their paths alone.
std::string ConnectionRegistryFile();
std::string DriverRegistryFile();

// The per-user setting itself, empty when missing. On Windows the string value
// under HKEY_CURRENT_USER\Software\Borland\DBExpress: REG_SZ as stored,
// REG_EXPAND_SZ with its environment references expanded; a value of any
// other type counts as missing. Natively there is no
// registry: ORV_DBX_CONNECTION_REGISTRY_FILE and ORV_DBX_DRIVER_REGISTRY_FILE
// stand in for the two values.
std::string ReadAccessLayerSetting(const char* valueName);

}  // namespace orv
