/*
 * Decides between the program's own driver library and the built-in driver, then starts the one
 * chosen. ChooseDriver only inspects the file; the DriverLibrary constructor acts on that choice,
 * and both kinds of driver pass through the same entry point signature and the same checks.
 */
#include "driver_library.h"

#include <utility>

#include "platform/os/executable.h"
#include "platform/sql/database_error.h"

namespace orv {

namespace {

const char kBuiltInEntryPoint[] = "getSQLDriverINTERBASE";

// A colon counts as well, so a drive-relative name such as "C:x.dll" is taken as a path.
bool hasFolder(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

}  // namespace

DriverChoice ChooseDriver(const std::string& libraryName) {
    std::string path = hasFolder(libraryName) ? libraryName : folderOf(executablePath()) + libraryName;
    LibraryMark mark = readLibraryMark(path, DBX_DRIVER_MARK_NAME);
    const bool own = mark.text == DBX_DRIVER_MARK;
    // The file is kept held only when it is ours; otherwise the hold ends with `mark` on return.
    return {own, mark.fileFound, std::move(path), own ? std::move(mark.held) : HeldFile()};
}

DriverLibrary::DriverLibrary(const DriverChoice& choice, const std::string& entryPoint,
                             const std::string& vendorLib, const std::string& errorResourceFile)
    : library_(choice.ownLibrary ? DynamicLibrary(choice.path) : DynamicLibrary()) {
    DbxGetDriverFunc getDriver = dbxBuiltInDriver;
    if (choice.ownLibrary) {
        // An empty name is not looked up and ends in the same error as an unknown one.
        getDriver = entryPoint.empty() ? nullptr : library_.routine<DbxGetDriverFunc>(entryPoint.c_str());
        if (!getDriver) throw Error({"driver library ", choice.path, " has no entry point '", entryPoint, "'"});
    } else if (entryPoint != kBuiltInEntryPoint) {
        throw Error({"the built-in driver has no entry point '", entryPoint, "'"});
    }
    char text[512] = {};
    const DbxResult result = getDriver(vendorLib.c_str(), errorResourceFile.c_str(), &api_, &driver_, text,
                                       sizeof text);
    text[sizeof text - 1] = '\0';
    if (result != DBX_OK || !api_ || !driver_)
        throw DatabaseError({"driver entry point ", entryPoint, " failed"}, text);
    if (api_->size < sizeof(DbxDriverApi)) {
        // The destructor does not run when the constructor throws, so the driver is released here;
        // library_ is already built and is still destroyed after it.
        api_->release_driver(driver_);
        throw Error({"driver library ", choice.path, " is older than its interface"});
    }
}

DriverLibrary::~DriverLibrary() { api_->release_driver(driver_); }

}  // namespace orv
