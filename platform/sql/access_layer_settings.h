// Where the database access layer finds its two files: the definitions file
// (dbxconnections.ini) it reads the driver name from, and the drivers file
// (dbxdrivers.ini).
#pragma once
#include <string>

namespace orv {

// One of the two files, and whether the per-user setting named it.
struct AccessLayerFile {
    std::string path;
    bool fromSetting = false;
};

// The definitions file named by the per-user setting "Connection Registry
// File" (the access layer's own name for it), or "dbxconnections.ini" beside
// the executable when it is missing or empty.
AccessLayerFile LocateDefinitionsFile();
// The same for "Driver Registry File", or "dbxdrivers.ini" beside the executable.
AccessLayerFile LocateDriversFile();

// The key of the per-user settings, under HKEY_CURRENT_USER.
inline constexpr char kAccessLayerSettingsKey[] = "Software\\Borland\\DBExpress";

// The per-user setting itself, empty when missing. On Windows the string value
// under HKEY_CURRENT_USER\Software\Borland\DBExpress: REG_SZ as stored,
// REG_EXPAND_SZ with its environment references expanded; a value of any
// other type counts as missing. Natively there is no Windows registry:
// ORV_DBX_CONNECTION_REGISTRY_FILE and ORV_DBX_DRIVER_REGISTRY_FILE stand in
// for its two values.
std::string ReadAccessLayerSetting(const char* valueName);

}  // namespace orv
