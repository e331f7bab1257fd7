#include "access_layer_settings.h"

#include "platform/os/executable.h"

namespace orv {

namespace {
std::string settingOrBesideExecutable(const char* valueName, const char* fileName) {
    std::string path = ReadAccessLayerSetting(valueName);
    if (path.empty()) path = folderOf(executablePath()) + fileName;
    return path;
}
}  // namespace

std::string ConnectionRegistryFile() {
    return settingOrBesideExecutable("Connection Registry File", "dbxconnections.ini");
}

std::string DriverRegistryFile() { return settingOrBesideExecutable("Driver Registry File", "dbxdrivers.ini"); }

}  // namespace orv
