// The package where the product is installed: beside the product's own
// driver library, which speaks another interface under the same name, or
// with no driver library at all; unpacked whole into the product's folder;
// and with this program's own driver library found, which it uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"
#include "support/zip_archive.h"

namespace orv::e2e {
namespace {

namespace fs = std::filesystem;
using test::describe;

const char kDriversKey[] = "HKCU\\Software\\Borland\\DBExpress";

// A model row of the package, and one of another model.
const std::vector<ModelRow> kRows = {{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}};
const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

// The registry value naming the driver registry file, for one scope.
class DriverRegistrySetting {
public:
    explicit DriverRegistrySetting(const std::string& file) {
        test::deleteWineRegistryKey(kDriversKey);
        ok_ = test::setWineRegistryValue(kDriversKey, "Driver Registry File", file);
    }
    ~DriverRegistrySetting() { test::deleteWineRegistryKey(kDriversKey); }
    DriverRegistrySetting(const DriverRegistrySetting&) = delete;
    DriverRegistrySetting& operator=(const DriverRegistrySetting&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

class ProductFolderTest : public E2eTest {
protected:
    // One run to its success box, OK pressed: its exit code.
    int runToSuccess(const ProgramFolder& folder) {
        const test::ExitStatus status = runToBox(folder, kBoxCaption, kDoneBox);
        EXPECT_TRUE(status.exited) << describe(status);
        return status.code;
    }
    // What the foreign library recorded: nothing, when it was never loaded.
    static std::string foreignCalls(const std::string& library) {
        return fs::exists(library + ".calls") ? test::readBytes(library + ".calls") : std::string();
    }
    std::string driverItem() const {
        const std::vector<test::LogBlock> blocks = runLog();
        if (blocks.size() != 1) return "(" + std::to_string(blocks.size()) + " blocks)";
        const std::string* item = blocks.front().find("Biblioteca do driver: ");
        return item ? *item : "(no driver item)";
    }
};

struct ForeignCase {
    const char* name;
    bool besideTheProgram;  // else in a shared folder named by whole path through the registry
};

void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.name; }

class ForeignDriverTest : public ProductFolderTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignDriverTest, RegistersTheModelsAndNeverCallsIt) {
    const ForeignCase& c = GetParam();
    createModelo(kRows);
    keepRunLog();
    Definitions definitions;
    std::string library;
    if (!c.besideTheProgram) {
        library = dir_.copyIn(foreignDriverLibrary(), "shared/dbexpint.dll");
        definitions.libraryName = test::toDosPath(library);
    }
    const ProgramFolder folder = install(definitions);
    std::unique_ptr<DriverRegistrySetting> setting;
    if (c.besideTheProgram) {
        library = dir_.copyIn(foreignDriverLibrary(), "program/dbexpint.dll");
    } else {
        // The driver registry of the shared folder, named by the registry.
        fs::rename(folder.path() + "/dbxdrivers.ini", dir_.file("shared/dbxdrivers.ini"));
        setting = std::make_unique<DriverRegistrySetting>(test::toDosPath(dir_.file("shared/dbxdrivers.ini")));
        ASSERT_TRUE(setting->ok());
    }

    EXPECT_EQ(runToSuccess(folder), 0);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
    EXPECT_EQ(foreignCalls(library), "") << "the foreign library was loaded or called";
    EXPECT_EQ(driverItem(), "Biblioteca do driver: embutida no programa (getSQLDriverINTERBASE): " +
                                test::toDosPath(library) + " n\xE3o \xE9 o driver deste programa");
}

INSTANTIATE_TEST_SUITE_P(Places, ForeignDriverTest,
                         ::testing::Values(ForeignCase{"BesideTheProgram", true},
                                           ForeignCase{"InASharedFolderNamedByTheRegistry", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A product's folder as a site has it; the archive unpacked over it with
// every replacement accepted replaces none of its files, and the program
// that lands there registers the models.
class UnpackedIntoTheProductTest : public ProductFolderTest, public ::testing::WithParamInterface<bool> {
protected:
    // The product's files, written into `folder`: name -> bytes.
    std::map<std::string, std::string> productFiles(const std::string& folder, bool withDriverLibrary) {
        std::map<std::string, std::string> files = {
            {"dbxconnections.ini",
             "[OrvandelConnection]\r\nDriverName=Interbase\r\nDatabase=" + databaseName() +
                 "\r\nRoleName=RoleName\r\nUser_Name=SYSDBA\r\nPassword=" + test::firebirdPassword() +
                 "\r\nSQLDialect=3\r\nWaitOnLocks=True\r\n\r\n[RelatoriosConnection]\r\nDriverName=Interbase\r\n"
                 "Database=servidor:C:\\DAZIR ORVANDEL\\DADOS\\RELATORIOS.FDB\r\nUser_Name=relatorios\r\n"
                 "Password=outra\r\n"},
            {"dbxdrivers.ini",
             "[Installed Drivers]\r\nInterbase=1\r\nOracle=1\r\n\r\n[Interbase]\r\nLibraryName=dbexpint.dll\r\n"
             "GetDriverFunc=getSQLDriverINTERBASE\r\nVendorLib=gds32.dll\r\nBlobSize=-1\r\n\r\n[Oracle]\r\n"
             "LibraryName=dbexpora.dll\r\nGetDriverFunc=getSQLDriverORACLE\r\nVendorLib=oci.dll\r\n"},
            {"LEIAME.txt", "Dazir Orvandel 4.2\r\nLeia antes de instalar.\r\n"},
            {"gds32.dll", test::readBytes(std::string(ORV_NATIVE_BUILD_DIR) + "/rig/wine-fbclient/gds32.dll")},
        };
        if (withDriverLibrary) files["dbexpint.dll"] = test::readBytes(foreignDriverLibrary());
        for (const auto& [name, bytes] : files) test::writeBytes(folder + "/" + name, bytes);
        return files;
    }
};

TEST_P(UnpackedIntoTheProductTest, ChangesNoFileOfTheProductAndRegistersTheModels) {
    const bool withDriverLibrary = GetParam();
    createModelo(kRows);
    const std::string product = dir_.makeDir("DAZIR ORVANDEL");
    const std::map<std::string, std::string> before = productFiles(product, withDriverLibrary);

    test::UnpackOver(releaseArchive(), product);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(test::readBytes(product + "/" + name), bytes) << name << " was replaced";

    const ProgramFolder folder(product, kExeName);
    EXPECT_EQ(runToSuccess(folder), 0);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(test::readBytes(product + "/" + name), bytes) << name << " was changed by the run";
    EXPECT_FALSE(fs::exists(product + "/dbexpint.dll.calls")) << "the product's driver library was loaded";
}

INSTANTIATE_TEST_SUITE_P(DriverLibrary, UnpackedIntoTheProductTest, ::testing::Bool(),
                         [](const auto& p) { return std::string(p.param ? "TheProducts" : "None"); });

TEST_F(ProductFolderTest, OwnDriverLibraryIsUsedAndTheLogSaysSo) {
    createModelo(kRows);
    keepRunLog();
    const ProgramFolder folder = install();
    dir_.copyIn(ownDriverLibrary(), "program/dbexpint.dll");

    EXPECT_EQ(runToSuccess(folder), 0);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
    EXPECT_EQ(driverItem(),
              "Biblioteca do driver: " + test::toDosPath(folder.path()) + "\\dbexpint.dll (getSQLDriverINTERBASE)");
}

}  // namespace
}  // namespace orv::e2e
