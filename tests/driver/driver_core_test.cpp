// The driver's pure parts, without a database: the connection string, the
// parameter blocks and the reading of Firebird's row counts.
#include <gtest/gtest.h>

#include <ibase.h>

#include <ostream>
#include <string>

#include "connection.h"
#include "dpb.h"
#include "driver_error.h"
#include "options.h"
#include "statement.h"
#include "tpb.h"

namespace orv::dbx {
namespace {

struct NameCase {
    const char* host;
    const char* port;
    const char* database;
    const char* expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.host << " " << c.port << " " << c.database; }

class ConnectionString : public ::testing::TestWithParam<NameCase> {};

TEST_P(ConnectionString, JoinsHostPortAndDatabase) {
    ConnectionOptions options;
    options.hostName = GetParam().host;
    options.serverPort = GetParam().port;
    EXPECT_EQ(connectionString(options, GetParam().database), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionString,
    ::testing::Values(NameCase{"", "", "/data/x.fdb", "/data/x.fdb"},
                      NameCase{"", "", "localhost:/data/x.fdb", "localhost:/data/x.fdb"},
                      NameCase{"", "", "C:\\DADOS\\X.FDB", "C:\\DADOS\\X.FDB"},
                      NameCase{"server", "", "/data/x.fdb", "server:/data/x.fdb"},
                      NameCase{"server", "3051", "/data/x.fdb", "server/3051:/data/x.fdb"},
                      NameCase{"", "3051", "C:\\DADOS\\X.FDB", "localhost/3051:C:\\DADOS\\X.FDB"}));

TEST(Dpb, HoldsEachItemWithItsLength) {
    ConnectionOptions options;
    options.roleName = "R";
    options.serverCharset = "WIN1252";
    options.connectTimeout = 7;
    Dpb dpb;
    addAttachmentItems(dpb, options, "sysdba", "pw");
    const std::string expected = std::string{char(isc_dpb_version1)} + char(isc_dpb_user_name) + '\6' + "sysdba" +
                                 char(isc_dpb_password) + '\2' + "pw" + char(isc_dpb_sql_role_name) + '\1' + "R" +
                                 char(isc_dpb_lc_ctype) + '\7' + "WIN1252" + char(isc_dpb_sql_dialect) + '\4' +
                                 std::string("\3\0\0\0", 4) + char(isc_dpb_connect_timeout) + '\4' +
                                 std::string("\7\0\0\0", 4);
    EXPECT_EQ(std::string(dpb.data(), static_cast<size_t>(dpb.size())), expected);
}

TEST(Dpb, LeavesOutWhatIsNotSet) {
    Dpb dpb;
    addAttachmentItems(dpb, ConnectionOptions{}, nullptr, "");
    const std::string expected = std::string{char(isc_dpb_version1)} + char(isc_dpb_sql_dialect) + '\4' +
                                 std::string("\3\0\0\0", 4);
    EXPECT_EQ(std::string(dpb.data(), static_cast<size_t>(dpb.size())), expected);
}

TEST(Dpb, RefusesAnItemLongerThanItsLengthByte) {
    Dpb dpb;
    const std::string longName(256, 'u');
    try {
        dpb.addText(isc_dpb_user_name, longName.c_str());
        FAIL() << "no error";
    } catch (const DriverError& e) {
        EXPECT_EQ(e.code(), DBX_E_ARGUMENT);
    }
}

struct TpbCase {
    DbxIsolation isolation;
    bool wait;
    std::string expected;
};

void PrintTo(const TpbCase& c, std::ostream* os) {
    *os << "isolation " << c.isolation << (c.wait ? ", wait" : ", no wait");
}

class Tpb : public ::testing::TestWithParam<TpbCase> {};

TEST_P(Tpb, MapsIsolationAndLockWaiting) {
    ConnectionOptions options;
    options.isolation = GetParam().isolation;
    options.waitOnLocks = GetParam().wait;
    EXPECT_EQ(buildTpb(options), GetParam().expected);
}

const std::string kHead{char(isc_tpb_version3), char(isc_tpb_write)};
const std::string kReadCommitted{char(isc_tpb_read_committed), char(isc_tpb_rec_version)};

INSTANTIATE_TEST_SUITE_P(
    Cases, Tpb,
    ::testing::Values(TpbCase{DBX_ISO_READ_COMMITTED, true, kHead + kReadCommitted + char(isc_tpb_wait)},
                      TpbCase{DBX_ISO_READ_COMMITTED, false, kHead + kReadCommitted + char(isc_tpb_nowait)},
                      TpbCase{DBX_ISO_DIRTY_READ, true, kHead + kReadCommitted + char(isc_tpb_wait)},
                      TpbCase{DBX_ISO_REPEATABLE_READ, false,
                              kHead + char(isc_tpb_concurrency) + char(isc_tpb_nowait)}));

// One counter of an isc_info_sql_records answer: item, 2-byte length, 4-byte value.
std::string counter(char item, uint32_t value) {
    std::string bytes{item, '\4', '\0'};
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    return bytes;
}

std::string recordsAnswer(const std::string& counters) {
    const auto length = static_cast<uint16_t>(counters.size() + 1);
    return std::string{char(isc_info_sql_records), static_cast<char>(length & 0xff), static_cast<char>(length >> 8)} +
           counters + char(isc_info_end) + char(isc_info_end);
}

TEST(RowsAffectedFromInfo, SumsInsertUpdateAndDeleteButNotSelect) {
    const std::string answer =
        recordsAnswer(counter(isc_info_req_update_count, 2) + counter(isc_info_req_delete_count, 3) +
                      counter(isc_info_req_select_count, 50) + counter(isc_info_req_insert_count, 0x10000));
    EXPECT_EQ(rowsAffectedFromInfo(answer.data(), answer.size()), 2 + 3 + 0x10000);
}

TEST(RowsAffectedFromInfo, NoCountersIsZero) {
    const std::string answer = recordsAnswer("");
    EXPECT_EQ(rowsAffectedFromInfo(answer.data(), answer.size()), 0);
}

class MalformedInfo : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedInfo, IsAnError) {
    const std::string& answer = GetParam();
    EXPECT_THROW(rowsAffectedFromInfo(answer.data(), answer.size()), DriverError);
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedInfo,
                         ::testing::Values(std::string{char(isc_info_truncated)},
                                           recordsAnswer(counter(isc_info_req_insert_count, 1)).substr(0, 6),
                                           std::string{char(isc_info_sql_records), '\x40', '\0', '\0'},
                                           std::string{}));

}  // namespace
}  // namespace orv::dbx
