// The driver library, loaded and started through its entry point.
#pragma once
#include <string>

#include "driver/include/dbxdriver.h"
#include "platform/os/dynlib.h"

namespace orv {

class DriverLibrary {
public:
    // Loads `libraryName`, looks up `entryPoint` and calls it with the client
    // library name and the error resource file. Throws orv::Error (a
    // DatabaseError with the driver's text when the entry point refuses).
    DriverLibrary(const std::string& libraryName, const std::string& entryPoint, const std::string& vendorLib,
                  const std::string& errorResourceFile);
    // Releases the driver, then unloads the library.
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    const DbxDriverApi& api() const noexcept { return *api_; }
    DbxDriver* driver() const noexcept { return driver_; }

private:
    DynamicLibrary library_;  // declared first: unloaded last
    const DbxDriverApi* api_ = nullptr;
    DbxDriver* driver_ = nullptr;
};

}  // namespace orv
