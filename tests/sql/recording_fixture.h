// A connection over the recording driver, with its definitions and drivers
// files in the test's own folder and the native stand-ins for the registry
// values set.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/include/dbxdriver.h"
#include "platform/sql/sql_connection.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/wine_process.h"

namespace orv::test {

inline std::string textOption(DbxOption option, const std::string& value) {
    return "text " + std::to_string(option) + " " + value;
}
inline std::string numberOption(DbxOption option, long long value) {
    return "int " + std::to_string(option) + " " + std::to_string(value);
}

class RecordingConnection : public ::testing::Test {
protected:
    // The recording driver's section of a drivers file; it logs to `log`.
    static std::string driverSection(const std::string& name, const std::string& log,
                                     const std::string& entryPoint = "getSQLDriverRECORDING") {
        return "[" + name + "]\nLibraryName=" ORV_RECORDING_DRIVER "\nVendorLib=" + log +
               "\nGetDriverFunc=" + entryPoint + "\n";
    }

    // dbxconnections.ini with [OrvandelConnection], the recording driver's name and `body`.
    void writeDefinition(const std::string& body) const {
        writeBytes(definitionsFile, "[OrvandelConnection]\nDriverName=Recording\n" + body);
    }
    void writeDrivers(const std::string& text) const { writeBytes(drivers, text); }

    // What the data module does at its creation.
    static void openLikeTheDataModule(TSQLConnection& c, const std::string& definitionsFile) {
        c.Close();
        c.SetLoadParamsOnConnect(true);
        c.Params().Clear();
        c.SetConnectionName("OrvandelConnection");
        c.LoadParamsFromFile(definitionsFile);
        c.Open();
    }

    std::vector<std::string> calls() const { return readLines(log); }
    std::string entryCall(const std::string& errorResourceFile = "") const {
        return "entry " + log + " " + errorResourceFile;
    }

    TestDir dir;
    const std::string definitionsFile = dir.file("dbxconnections.ini");
    const std::string drivers = dir.file("dbxdrivers.ini");
    const std::string log = dir.file("calls.log");
    ScopedEnv definitionsSetting{"ORV_DBX_CONNECTION_REGISTRY_FILE", definitionsFile};
    ScopedEnv driversSetting{"ORV_DBX_DRIVER_REGISTRY_FILE", drivers};
};

}  // namespace orv::test
