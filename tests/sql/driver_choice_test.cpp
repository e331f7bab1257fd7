// Which driver a connection runs on: the library the registry names when it
// is this program's own, else the driver built in; a library of another
// interface under the same name is never called.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/error.h"
#include "platform/sql/driver_library.h"
#include "recording_fixture.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

class DriverChoiceTest : public test::RecordingConnection {
protected:
    // The foreign library copied into the test's folder: it records its loads
    // and calls beside itself.
    std::string foreignLibrary() const {
        const std::string path = dir.file("dbexpint.so");
        fs::copy_file(ORV_FOREIGN_DRIVER, path, fs::copy_options::overwrite_existing);
        return path;
    }
    std::vector<std::string> foreignCalls(const std::string& library) const {
        return test::readLines(library + ".calls");
    }
};

TEST_F(DriverChoiceTest, OwnLibraryIsTakenAsItIs) {
    const DriverChoice choice = ChooseDriver(ORV_RECORDING_DRIVER);
    EXPECT_TRUE(choice.ownLibrary);
    EXPECT_EQ(choice.path, ORV_RECORDING_DRIVER);
    EXPECT_TRUE(choice.fileFound);
}

struct NotOwnCase {
    const char* name;
    bool fileFound;  // a file is there, but not this program's driver
};

void PrintTo(const NotOwnCase& c, std::ostream* os) { *os << c.name; }

class NotOwnLibrary : public DriverChoiceTest, public ::testing::WithParamInterface<NotOwnCase> {
protected:
    std::string library() const {
        const std::string kind = GetParam().name;
        if (kind == "Foreign") return foreignLibrary();
        if (kind == "Folder") return dir.makeDir("dbexpint.so");
        if (kind == "NotALibrary") {
            test::writeBytes(dir.file("dbexpint.so"), "[Interbase]\nnot a library\n");
            return dir.file("dbexpint.so");
        }
        return dir.file("missing.so");
    }
};

TEST_P(NotOwnLibrary, LeavesTheBuiltInDriverToServe) {
    const std::string path = library();
    const DriverChoice choice = ChooseDriver(path);
    EXPECT_FALSE(choice.ownLibrary);
    EXPECT_EQ(choice.path, path);
    EXPECT_EQ(choice.fileFound, GetParam().fileFound);
}

INSTANTIATE_TEST_SUITE_P(Files, NotOwnLibrary,
                         ::testing::Values(NotOwnCase{"Foreign", true}, NotOwnCase{"NotALibrary", true},
                                           NotOwnCase{"Folder", false}, NotOwnCase{"Missing", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The open goes on with the built-in driver, which loads the client library
// the registry names (here none that loads): the foreign library's entry
// point is never called, with any number of arguments.
TEST_F(DriverChoiceTest, ForeignLibraryIsNeverCalled) {
    const std::string foreign = foreignLibrary();
    writeDefinition("Database=db\n");
    writeDrivers("[Recording]\nLibraryName=" + foreign + "\nVendorLib=" + dir.file("no-client.so") +
                 "\nGetDriverFunc=getSQLDriverINTERBASE\n");
    TSQLConnection connection(nullptr);
    try {
        openLikeTheDataModule(connection, definitionsFile);
        FAIL() << "the open succeeded without a client library";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot load the client library"), std::string::npos) << e.what();
    }
    for (const std::string& call : foreignCalls(foreign)) EXPECT_EQ(call, "load");
}

TEST_F(DriverChoiceTest, BuiltInDriverAnswersToItsOwnEntryPointOnly) {
    writeDefinition("Database=db\n");
    writeDrivers("[Recording]\nLibraryName=" + dir.file("missing.so") + "\nVendorLib=" + log +
                 "\nGetDriverFunc=getSQLDriverRECORDING\n");
    TSQLConnection connection(nullptr);
    try {
        openLikeTheDataModule(connection, definitionsFile);
        FAIL() << "the open succeeded";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("'getSQLDriverRECORDING'"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(connection.Server().version.empty()) << "closed";
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace orv
