#include "driver_library.h"

#include "platform/sql/database_error.h"

namespace orv {

DriverLibrary::DriverLibrary(const std::string& libraryName, const std::string& entryPoint,
                             const std::string& vendorLib, const std::string& errorResourceFile)
    : library_(libraryName) {
    void* symbol = entryPoint.empty() ? nullptr : library_.symbol(entryPoint.c_str());
    if (!symbol) throw Error("driver library " + libraryName + " has no entry point '" + entryPoint + "'");
    const auto getDriver = reinterpret_cast<DbxGetDriverFunc>(symbol);
    char text[512] = {};
    const DbxResult result = getDriver(vendorLib.c_str(), errorResourceFile.c_str(), &api_, &driver_, text,
                                       sizeof text);
    text[sizeof text - 1] = '\0';
    if (result != DBX_OK || !api_ || !driver_)
        throw DatabaseError("driver entry point " + entryPoint + " failed", text);
    if (api_->size < sizeof(DbxDriverApi)) {
        api_->release_driver(driver_);
        throw Error("driver library " + libraryName + " is older than its interface");
    }
}

DriverLibrary::~DriverLibrary() { api_->release_driver(driver_); }

}  // namespace orv
