// The access layer's per-user registry values under Wine: each moves one of
// its two files, the definitions file of the driver lookup or the drivers
// file, away from the executable's folder. These tests
// change the prefix's registry and so run alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "probe_fixture.h"

namespace orv {
namespace {

const char* const kKey = "HKCU\\Software\\Borland\\DBExpress";

class SqlProbeRegistry : public test::SqlProbe {
protected:
    void SetUp() override {
        test::SqlProbe::SetUp();
        if (HasFatalFailure()) return;
        test::deleteWineRegistryKey(kKey);
        elsewhere = dir.makeDir("elsewhere");
    }
    void TearDown() override {
        if (test::wineConfigured()) test::deleteWineRegistryKey(kKey);
    }

    std::string elsewhere;
};

TEST_F(SqlProbeRegistry, DefinitionsFileValueNamesWhereTheDriverNameIsRead) {
    // Beside the executable: the parameters, with a driver name nobody registered.
    std::string beside = definition();
    beside.replace(beside.find("DriverName=Interbase"), 20, "DriverName=Nobody");
    test::writeBytes(besideExe("dbxconnections.ini"), beside);
    test::writeBytes(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    const std::string registry = elsewhere + "/definitions.ini";
    test::writeBytes(registry, "[OrvandelConnection]\r\nDriverName=Interbase\r\nDatabase=ignored\r\n");

    EXPECT_EQ(run({}).out, "open=failed\n");
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Connection Registry File", test::toDosPath(registry)));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM MODELO"), "1");  // the parameters beside the executable
}

TEST_F(SqlProbeRegistry, DriversFileValueNamesWhereTheDriverIsRead) {
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    const std::string registry = elsewhere + "/drivers.ini";
    test::writeBytes(registry, test::SqlProbe::driverRegistry());

    EXPECT_EQ(run({}).out, "open=failed\n");
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Driver Registry File", test::toDosPath(registry)));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
}

TEST_F(SqlProbeRegistry, EmptyValuesMeanTheFilesBesideTheExecutable) {
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    test::writeBytes(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Connection Registry File", ""));
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Driver Registry File", ""));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
}

TEST_F(SqlProbeRegistry, ValueNamingAMissingFileFailsTheOpen) {
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    test::writeBytes(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    ASSERT_TRUE(
        test::setWineRegistryValue(kKey, "Driver Registry File", test::toDosPath(elsewhere + "/missing.ini")));
    EXPECT_EQ(run({}).out, "open=failed\n");
}

// How each type of value is read. The registry file the value names lies in
// a folder that an environment variable of the probe names, as a REG_EXPAND_SZ
// path would name it (%APPDATA%\...); beside the executable there is a good
// registry file only where the value must be ignored.
struct ValueTypeCase {
    const char* name;
    const char* type;
    const char* data;     // "@" stands for the folder's variable
    bool besideExe;       // a good dbxdrivers.ini beside the executable
    const char* outcome;  // the probe's first line
};

void PrintTo(const ValueTypeCase& c, std::ostream* os) { *os << c.name; }

const ValueTypeCase kValueTypes[] = {
    {"ExpandableWithAReference", "REG_EXPAND_SZ", "%ORV_REGISTRY_FOLDER%\\drivers.ini", false, "open=ok\n"},
    {"ExpandableWithoutReferences", "REG_EXPAND_SZ", "@\\drivers.ini", false, "open=ok\n"},
    {"ExpandableWithAnUnknownReference", "REG_EXPAND_SZ", "%ORV_NO_SUCH_FOLDER%\\drivers.ini", true, "open=failed\n"},
    {"PlainStringKeepsItsPercentSigns", "REG_SZ", "%ORV_REGISTRY_FOLDER%\\drivers.ini", true, "open=failed\n"},
    {"MultiStringCountsAsMissing", "REG_MULTI_SZ", "@\\missing.ini", true, "open=ok\n"},
    {"NumberCountsAsMissing", "REG_DWORD", "1", true, "open=ok\n"},
};

class SqlProbeRegistryValueType : public SqlProbeRegistry, public ::testing::WithParamInterface<ValueTypeCase> {
protected:
    void TearDown() override {
        unsetenv("ORV_REGISTRY_FOLDER");
        SqlProbeRegistry::TearDown();
    }
};

TEST_P(SqlProbeRegistryValueType, IsReadAsWindowsProgramsReadIt) {
    const ValueTypeCase& c = GetParam();
    test::writeBytes(besideExe("dbxconnections.ini"), definition());
    if (c.besideExe) test::writeBytes(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    test::writeBytes(elsewhere + "/drivers.ini", test::SqlProbe::driverRegistry());
    const std::string folder = test::toDosPath(elsewhere);
    ASSERT_EQ(setenv("ORV_REGISTRY_FOLDER", folder.c_str(), 1), 0);  // the probe inherits it
    std::string data = c.data;
    if (data.rfind('@', 0) == 0) data.replace(0, 1, folder);

    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Driver Registry File", data, c.type));
    const test::WineRun r = run({});
    EXPECT_EQ(r.out, c.outcome) << c.type << " " << data << "\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Types, SqlProbeRegistryValueType, ::testing::ValuesIn(kValueTypes),
                         [](const ::testing::TestParamInfo<ValueTypeCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv
