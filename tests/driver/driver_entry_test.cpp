// The entry point: loading the client library and handing out the function table.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "driver_host.h"

namespace orv::test {
namespace {

TEST(DriverEntry, LoadsTheClientAndFillsEveryFunction) {
    DriverLibrary library;
    const DbxDriverApi* api = nullptr;
    DbxDriver* driver = nullptr;
    // Filled beforehand so that the empty text expected below proves the entry point cleared the
    // buffer on success.
    char error[256] = "untouched";
    ASSERT_EQ(library.entry()(kNativeClient, "", &api, &driver, error, sizeof error), DBX_OK) << error;
    ASSERT_NE(api, nullptr);
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(error, "");
    EXPECT_EQ(api->size, sizeof(DbxDriverApi));
    EXPECT_TRUE(api->release_driver && api->create_connection && api->free_connection && api->set_text_option &&
                api->set_int_option && api->attach && api->detach && api->execute && api->start_transaction &&
                api->commit && api->rollback && api->error_text && api->start_transaction_with);
    // Must run before the library object goes out of scope, because the function called lives in
    // the library that its destructor closes.
    api->release_driver(driver);
}

// One client library name that cannot serve, with the result code and a piece of text the message
// has to contain.
struct MissingClientCase {
    const char* vendorLib;
    DbxResult expected;
    const char* textPart;  // what the error text must name
};

void PrintTo(const MissingClientCase& c, std::ostream* os) { *os << '"' << c.vendorLib << '"'; }

class DriverEntryFails : public ::testing::TestWithParam<MissingClientCase> {};

TEST_P(DriverEntryFails, WithTheReasonInTheErrorText) {
    const MissingClientCase& c = GetParam();
    DriverLibrary library;
    const DbxDriverApi* api = nullptr;
    DbxDriver* driver = nullptr;
    // Starts empty so that the search below reads a terminated string even if the driver wrote
    // nothing.
    char error[512] = "";
    EXPECT_EQ(library.entry()(c.vendorLib, nullptr, &api, &driver, error, sizeof error), c.expected);
    // Both pointers go in as null and must come out so: a failed call hands out neither a table
    // nor a driver to release.
    EXPECT_EQ(api, nullptr);
    EXPECT_EQ(driver, nullptr);
    EXPECT_NE(std::string(error).find(c.textPart), std::string::npos) << error;
}

// An empty name is a wrong argument, not a missing client, so the caller can tell a setting left
// blank from a library that could not be used.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverEntryFails,
    ::testing::Values(MissingClientCase{"libfbclient-does-not-exist.so.9", DBX_E_NOCLIENT, "libfbclient-does-not-exist.so.9"},
                      // Loads, but is no Firebird client: the first routine looked up is missing.
                      MissingClientCase{"libz.so.1", DBX_E_NOCLIENT, "isc_attach_database"},
                      MissingClientCase{"", DBX_E_ARGUMENT, "client library"}));

// Each call leaves out one required pointer: the table, the driver, then the client name. The
// error buffer is null with size 0 as well, so the refusal must not try to write its text.
TEST(DriverEntry, NullOutputArgumentsAreRefused) {
    DriverLibrary library;
    const DbxDriverApi* api = nullptr;
    DbxDriver* driver = nullptr;
    EXPECT_EQ(library.entry()(kNativeClient, "", nullptr, &driver, nullptr, 0), DBX_E_ARGUMENT);
    EXPECT_EQ(library.entry()(kNativeClient, "", &api, nullptr, nullptr, 0), DBX_E_ARGUMENT);
    EXPECT_EQ(library.entry()(nullptr, "", &api, &driver, nullptr, 0), DBX_E_ARGUMENT);
}

TEST(DriverEntry, ErrorTextIsTruncatedToTheBuffer) {
    DriverLibrary library;
    const DbxDriverApi* api = nullptr;
    DbxDriver* driver = nullptr;
    char error[8];
    // Leaves no zero in the buffer, so the terminator found below can only be the driver's.
    std::memset(error, 'x', sizeof error);
    EXPECT_EQ(library.entry()("libnothing-here.so", "", &api, &driver, error, sizeof error), DBX_E_NOCLIENT);
    // Seven characters and the zero: the text is cut to fill the buffer, neither overrunning it
    // nor dropped for being too long.
    EXPECT_EQ(std::strlen(error), sizeof error - 1);
}

TEST(DriverEntry, ConnectionsOutliveTheReleasedDriver) {
    // Declared before the library, so the fixture is destroyed after it.
    FirebirdDb db(FirebirdMode::Embedded);
    db.execute("CREATE TABLE T (ID INTEGER)");
    DriverLibrary library;
    const DbxDriverApi* api = nullptr;
    DbxDriver* driver = nullptr;
    ASSERT_EQ(library.entry()(kNativeClient, "", &api, &driver, nullptr, 0), DBX_OK);
    DbxConnection* conn = nullptr;
    ASSERT_EQ(api->create_connection(driver, &conn), DBX_OK);
    // Released before attaching on purpose: attach still needs the client's routines, which the
    // driver object alone would no longer keep available.
    api->release_driver(driver);
    // The client library stays loaded for the connection still alive.
    ASSERT_EQ(api->attach(conn, db.embeddedConnectionString().c_str(), kFirebirdUser, nullptr), DBX_OK);
    EXPECT_EQ(api->execute(conn, "INSERT INTO T VALUES (1)", 20, nullptr), DBX_OK);
    // Freed while the library is still open, since the call runs in its code. No transaction was
    // started or committed here, so the count below also shows that the insert was kept.
    api->free_connection(conn);
    EXPECT_EQ(db.value("SELECT COUNT(*) FROM T"), "1");
}

}  // namespace
}  // namespace orv::test
