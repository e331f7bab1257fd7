// sql-probe.exe of the Windows build, copied with dbexpint.dll into the
// test's own folder, run under Wine against a fresh database.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/firebird_db.h"
#include "support/wine_process.h"
#include "support/wine_registry.h"

namespace orv::test {

// Gives each test a folder and a database of its own. Setup copies the probe and its driver
// library side by side into an app folder, then creates the database with one empty table. A test
// writes its ini files beside the copy, mostly from definition() and driverRegistry(), and starts
// the probe with run(). The files must be there first, since the probe process reads them itself.
// Results are checked in the captured output and, through db, in the tables.
class SqlProbe : public WineTest {
protected:
    void SetUp() override {
        WineTest::SetUp();
        // A fatal assertion in the base setup only returns from that function, so it has to be
        // asked for here.
        if (HasFatalFailure()) return;
        const std::string build = windowsBuildDir();
        const std::string probe = build + "/rig/sql-probe/sql-probe.exe";
        const std::string driver = build + "/driver/dbexpint.dll";
        ASSERT_TRUE(windowsBuildHas(probe));
        ASSERT_TRUE(windowsBuildHas(driver));
        exe = dir.copyIn(probe, "app/sql-probe.exe");
        dir.copyIn(driver, "app/dbexpint.dll");
        // Stays null when an assertion above ends the setup; GoogleTest then skips the test body.
        db = std::make_unique<FirebirdDb>();
        db->execute("CREATE TABLE MODELO (EQUIP VARCHAR(40), CODIGO INTEGER)");
    }

    std::string besideExe(const std::string& name) const { return dir.file("app/" + name); }

    // The product's shape of a definition, for the test database.
    std::string definition(const std::string& section = "OrvandelConnection", const std::string& extra = "") const {
        return "[" + section + "]\r\nDriverName=Interbase\r\nDatabase=" + db->serverConnectionString() +
               "\r\nRoleName=RoleName\r\nUser_Name=SYSDBA\r\nPassword=" + firebirdPassword() +
               "\r\nServerCharSet=\r\nSQLDialect=3\r\nBlobSize=-1\r\nCommitRetain=False\r\nWaitOnLocks=True\r\n"
               "ErrorResourceFile=\r\nLocaleCode=0000\r\nInterbase TransIsolation=ReadCommited\r\n"
               "Trim Char=False\r\n" +
               extra;
    }
    static std::string driverRegistry() {
        return "[Interbase]\r\nLibraryName=dbexpint.dll\r\nVendorLib=gds32.dll\r\n"
               "GetDriverFunc=getSQLDriverINTERBASE\r\n";
    }

    WineRun run(const std::vector<std::string>& args) const { return runWine(dir, exe, args, dir.file("app")); }

    // stdout and stderr never carry the password.
    static void expectNoPassword(const WineRun& r) {
        EXPECT_EQ(r.out.find(firebirdPassword()), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find(firebirdPassword()), std::string::npos) << r.err;
    }

    // Declared first, so destroyed last, after db.
    TestDir dir;
    std::string exe;
    std::unique_ptr<FirebirdDb> db;
};

}  // namespace orv::test
