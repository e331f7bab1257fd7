/*
 * Both lookups share one helper, which takes a non-empty per-user setting as it stands, without
 * checking that the file exists, and asks for the executable's path only otherwise.
 */
#include "access_layer_settings.h"

#include "platform/os/executable.h"

namespace orv {

namespace {
AccessLayerFile settingOrBesideExecutable(const char* valueName, const char* fileName) {
    AccessLayerFile file{ReadAccessLayerSetting(valueName), true};
    // folderOf keeps the last separator, so the name can follow directly.
    if (file.path.empty()) file = {folderOf(executablePath()) + fileName, false};
    return file;
}
}  // namespace

AccessLayerFile LocateDefinitionsFile() {
    return settingOrBesideExecutable("Connection Registry File", "dbxconnections.ini");
}

AccessLayerFile LocateDriversFile() { return settingOrBesideExecutable("Driver Registry File", "dbxdrivers.ini"); }

}  // namespace orv
