// The access layer's per-user registry values under Wine: each moves one of
// the two registry files away from the executable's folder. These tests
// change the prefix's registry and so run alone.
#include <gtest/gtest.h>

#include "probe_fixture.h"

namespace orv {
namespace {

const char* const kKey = "HKCU\\Software\\Borland\\DBExpress";

class SqlProbeRegistry : public test::SqlProbe {
protected:
    void SetUp() override {
        test::SqlProbe::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        test::deleteWineRegistryKey(kKey);
        elsewhere = dir.makeDir("elsewhere");
    }
    void TearDown() override {
        if (test::wineConfigured()) test::deleteWineRegistryKey(kKey);
    }

    std::string elsewhere;
};

TEST_F(SqlProbeRegistry, ConnectionRegistryFileValueNamesWhereTheDriverNameIsRead) {
    // Beside the executable: the parameters, with a driver name nobody registered.
    std::string beside = definition();
    beside.replace(beside.find("DriverName=Interbase"), 20, "DriverName=Nobody");
    test::writeFile(besideExe("dbxconnections.ini"), beside);
    test::writeFile(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    const std::string registry = elsewhere + "/connections.ini";
    test::writeFile(registry, "[OrvandelConnection]\r\nDriverName=Interbase\r\nDatabase=ignored\r\n");

    EXPECT_EQ(run({}).out, "open=failed\n");
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Connection Registry File", test::toDosPath(registry)));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
    EXPECT_EQ(db->value("SELECT COUNT(*) FROM MODELO"), "1");  // the parameters beside the executable
}

TEST_F(SqlProbeRegistry, DriverRegistryFileValueNamesWhereTheDriverIsRead) {
    test::writeFile(besideExe("dbxconnections.ini"), definition());
    const std::string registry = elsewhere + "/drivers.ini";
    test::writeFile(registry, test::SqlProbe::driverRegistry());

    EXPECT_EQ(run({}).out, "open=failed\n");
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Driver Registry File", test::toDosPath(registry)));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
}

TEST_F(SqlProbeRegistry, EmptyValuesMeanTheFilesBesideTheExecutable) {
    test::writeFile(besideExe("dbxconnections.ini"), definition());
    test::writeFile(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Connection Registry File", ""));
    ASSERT_TRUE(test::setWineRegistryValue(kKey, "Driver Registry File", ""));
    const test::WineRun r = run({"INSERT INTO MODELO VALUES ('REP MORZA', 2)"});
    EXPECT_EQ(r.out, "open=ok\nexec=1\n") << r.err;
}

TEST_F(SqlProbeRegistry, ValueNamingAMissingFileFailsTheOpen) {
    test::writeFile(besideExe("dbxconnections.ini"), definition());
    test::writeFile(besideExe("dbxdrivers.ini"), test::SqlProbe::driverRegistry());
    ASSERT_TRUE(
        test::setWineRegistryValue(kKey, "Driver Registry File", test::toDosPath(elsewhere + "/missing.ini")));
    EXPECT_EQ(run({}).out, "open=failed\n");
}

}  // namespace
}  // namespace orv
