#include "access_layer_settings.h"

#include "platform/os/executable.h"

namespace orv {

namespace {
AccessLayerFile settingOrBesideExecutable(const char* valueName, const char* fileName) {
    AccessLayerFile file{ReadAccessLayerSetting(valueName), true};
    if (file.path.empty()) file = {folderOf(executablePath()) + fileName, false};
    return file;
}
}  // namespace

AccessLayerFile LocateConnectionRegistry() {
    return settingOrBesideExecutable("Connection Registry File", "dbxconnections.ini");
}

AccessLayerFile LocateDriverRegistry() { return settingOrBesideExecutable("Driver Registry File", "dbxdrivers.ini"); }

std::string ConnectionRegistryFile() { return LocateConnectionRegistry().path; }

std::string DriverRegistryFile() { return LocateDriverRegistry().path; }

}  // namespace orv
