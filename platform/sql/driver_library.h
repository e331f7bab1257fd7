// The driver a connection runs on: the driver library the drivers file names
// when it is this program's own, otherwise the driver the program carries
// built in.
#pragma once
#include <string>

#include "driver/include/dbxdriver.h"
#include "platform/os/dynlib.h"

namespace orv {

struct DriverChoice {
    bool ownLibrary = false;  // else the built-in driver
    bool fileFound = false;   // a file (no folder) of that path exists, ours or not
    std::string path;         // the library looked at
    HeldFile held;            // our own library, from the check of its mark until it is loaded
};

// Looks at the library `libraryName` names: a name without a folder is the
// file of that name in the program's folder, never one the system would
// search for (the current folder, PATH); a path is taken as it is. The
// library is this program's own when it carries the driver mark, read
// without running any of it. A library of another interface under the same
// name is never called: the built-in driver takes its place, as it does when
// there is no such file. Our own library's file stays held (dynlib.h) while
// the choice keeps it, so that nobody can put another file in its place
// before it is loaded; the caller lets it go once the library is loaded.
DriverChoice ChooseDriver(const std::string& libraryName);

class DriverLibrary {
public:
    // Loads the chosen library (its file still held by the choice) and looks
    // up `entryPoint`, or takes the built-in driver, which answers to
    // getSQLDriverINTERBASE only; then starts it with the client library name
    // and the error resource file. Throws orv::Error (a DatabaseError with the
    // driver's text when the entry point refuses).
    DriverLibrary(const DriverChoice& choice, const std::string& entryPoint, const std::string& vendorLib,
                  const std::string& errorResourceFile);
    // Releases the driver, then unloads the library.
    ~DriverLibrary();
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    const DbxDriverApi& api() const noexcept { return *api_; }
    DbxDriver* driver() const noexcept { return driver_; }

private:
    DynamicLibrary library_;  // declared first: unloaded last; none for the built-in driver
    const DbxDriverApi* api_ = nullptr;
    DbxDriver* driver_ = nullptr;
};

}  // namespace orv
