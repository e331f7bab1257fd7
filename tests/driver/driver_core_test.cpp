// The driver's pure parts, without a database: the connection string, the
// parameter blocks and the reading of Firebird's row counts.
#include <gtest/gtest.h>

#include <ibase.h>

#include <ostream>
#include <string>
#include <vector>

#include "core.h"
#include "support/driver_owners.h"

namespace orv::dbx {
namespace {

// The C structures, freed when the test ends.
using Text = test::OwnedText;

// Owns one option set and fills it through the driver's C setters. ASSERT_EQ inside these void
// helpers records a fatal failure but returns only from the helper, so the calling test runs on
// and its own checks follow.
struct Options : test::OwnedOptions {
    void text(DbxOption option, const char* value) {
        Text error;
        ASSERT_EQ(dbx_options_set_text(&options, option, value, &error.text), DBX_OK) << error.str();
    }
    void number(DbxOption option, int32_t value) {
        Text error;
        ASSERT_EQ(dbx_options_set_int(&options, option, value, &error.text), DBX_OK) << error.str();
    }
};

// Cuts by the used count, not at a terminator: a block holds zero bytes, such as the three in the
// integer 3,0,0,0, and a plain C string would end there.
std::string bytes(const DbxDpb& dpb) { return std::string(dpb.bytes, dpb.used); }

struct NameCase {
    const char* host;
    const char* port;
    const char* database;
    const char* expected;
};

// GoogleTest finds this overload by argument-dependent lookup and shows its output as the
// parameter of a failed case, in place of a dump of the struct's raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.host << " " << c.port << " " << c.database; }

class ConnectionString : public ::testing::TestWithParam<NameCase> {};

// Host and port are handed over even when empty, so the cases also fix that an empty text counts
// as no host or no port.
TEST_P(ConnectionString, JoinsHostPortAndDatabase) {
    Options options;
    options.text(DBX_OPT_HOST_NAME, GetParam().host);
    options.text(DBX_OPT_SERVER_PORT, GetParam().port);
    Text name;
    Text error;
    ASSERT_EQ(dbx_connection_string(&options.options, GetParam().database, &name.text, &error.text), DBX_OK);
    EXPECT_EQ(name.str(), GetParam().expected);
}

// With neither host nor port the database name passes unchanged, whether it already carries a host
// or has a drive letter's colon. A host goes in front with a colon, and a port follows the host
// after a slash. A port without a host still needs something to stand behind, so "3051" alone
// gives "localhost/3051:".
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionString,
    ::testing::Values(NameCase{"", "", "/data/x.fdb", "/data/x.fdb"},
                      NameCase{"", "", "localhost:/data/x.fdb", "localhost:/data/x.fdb"},
                      NameCase{"", "", "C:\\DADOS\\X.FDB", "C:\\DADOS\\X.FDB"},
                      NameCase{"server", "", "/data/x.fdb", "server:/data/x.fdb"},
                      NameCase{"server", "3051", "/data/x.fdb", "server/3051:/data/x.fdb"},
                      NameCase{"", "3051", "C:\\DADOS\\X.FDB", "localhost/3051:C:\\DADOS\\X.FDB"}));

// If the empty text were ignored instead of stored, the name would come out as
// "server:/data/x.fdb".
TEST(ConnectionStringOptions, AnEmptyHostClearsTheOneSetBefore) {
    Options options;
    options.text(DBX_OPT_HOST_NAME, "server");
    options.text(DBX_OPT_HOST_NAME, "");
    Text name;
    Text error;
    ASSERT_EQ(dbx_connection_string(&options.options, "/data/x.fdb", &name.text, &error.text), DBX_OK);
    EXPECT_EQ(name.str(), "/data/x.fdb");
}

// Fixes the whole layout: a version byte, then for each item its tag, one length byte and the
// data. Here that is 1 + 8 + 4 + 3 + 9 + 6 + 6 = 37 bytes. The order is part of the comparison, so
// moving an item in the builder fails this test. The dialect 3 was never set here: it is the
// default.
TEST(Dpb, HoldsEachItemWithItsLength) {
    Options options;
    options.text(DBX_OPT_ROLE_NAME, "R");
    options.text(DBX_OPT_SERVER_CHARSET, "WIN1252");
    options.number(DBX_OPT_CONNECT_TIMEOUT, 7);
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    Text error;
    ASSERT_EQ(dbx_dpb_add_attachment_items(&dpb, &options.options, "sysdba", "pw", &error.text), DBX_OK);
    // The first operand is a one-character string so that each + appends; two plain chars would be
    // added as integers. The integers need the explicit length 4, because a string built from the
    // literal alone would stop after its first byte.
    const std::string expected = std::string{char(isc_dpb_version1)} + char(isc_dpb_user_name) + '\6' + "sysdba" +
                                 char(isc_dpb_password) + '\2' + "pw" + char(isc_dpb_sql_role_name) + '\1' + "R" +
                                 char(isc_dpb_lc_ctype) + '\7' + "WIN1252" + char(isc_dpb_sql_dialect) + '\4' +
                                 std::string("\3\0\0\0", 4) + char(isc_dpb_connect_timeout) + '\4' +
                                 std::string("\7\0\0\0", 4);
    EXPECT_EQ(bytes(dpb), expected);
}

// A null user and an empty password are both treated as absent: no tag with a zero length is
// written. What remains is the version byte and the six bytes of the dialect, 7 in all.
TEST(Dpb, LeavesOutWhatIsNotSet) {
    Options options;
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    Text error;
    ASSERT_EQ(dbx_dpb_add_attachment_items(&dpb, &options.options, nullptr, "", &error.text), DBX_OK);
    const std::string expected = std::string{char(isc_dpb_version1)} + char(isc_dpb_sql_dialect) + '\4' +
                                 std::string("\3\0\0\0", 4);
    EXPECT_EQ(bytes(dpb), expected);
}

TEST(Dpb, RefusesAnItemLongerThanItsLengthByte) {
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    const std::string longPassword(256, 'u');
    Text error;
    // 256 does not fit in one length byte and would be stored as 0, making the server read the
    // password's own bytes as further items.
    EXPECT_EQ(dbx_dpb_add_text(&dpb, isc_dpb_password, longPassword.c_str(), &error.text), DBX_E_ARGUMENT);
    // The 1 is the version byte written by dbx_dpb_init; a tag or length written before the check
    // would show here.
    EXPECT_EQ(dpb.used, 1u) << "nothing of the item is kept";
    // The text names the item, never the value.
    EXPECT_NE(error.str().find("255"), std::string::npos) << error.str();
    // The password is nothing but the letter u, so a run of three in the message would mean that
    // part of the value was copied into it.
    EXPECT_EQ(error.str().find("uuu"), std::string::npos) << error.str();
    // 255 bytes still fit in the length byte.
    EXPECT_EQ(dbx_dpb_add_text(&dpb, isc_dpb_password, longPassword.c_str() + 1, &error.text), DBX_OK);
    // Version byte, then tag and length, then the text: 258 bytes.
    EXPECT_EQ(dpb.used, 1u + 2u + 255u);
    // Index 0 is the version and 1 the tag, so 2 is the length. The cast matters where char is
    // signed: 255 would otherwise compare as -1.
    EXPECT_EQ(static_cast<unsigned char>(dpb.bytes[2]), 255u);
}

// Each item is within the length byte's limit, so the refusal can only come from the buffer
// filling up. Every accepted item takes 255 + 2 = 257 bytes.
TEST(Dpb, RefusesWhatOverflowsTheBuffer) {
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    const std::string item(255, 'x');
    Text error;
    DbxResult result = DBX_OK;
    size_t items = 0;
    // The bound on items only ends the loop should nothing ever be refused; that many items of 257
    // bytes could not fit in the buffer.
    while (result == DBX_OK && items < DBX_DPB_CAPACITY) {
        result = dbx_dpb_add_text(&dpb, isc_dpb_lc_ctype, item.c_str(), &error.text);
        ++items;
    }
    EXPECT_EQ(result, DBX_E_ARGUMENT);
    EXPECT_LE(dpb.used, sizeof dpb.bytes);
    // After seven items 1800 bytes are used and the eighth would end at 2057, which has to lie
    // beyond the buffer; otherwise the refusal came too early.
    EXPECT_GT(dpb.used + 2 + item.size(), sizeof dpb.bytes) << "refused only when the item did not fit";
    EXPECT_NE(error.str().find("too long"), std::string::npos) << error.str();
    // A smaller item still goes into the room left (1 + 7 * 257 bytes are used).
    ASSERT_EQ(dpb.used, 1u + 7u * 257u);
    // An integer item takes tag, length and four bytes, so this one ends at 1806. It also shows
    // that a refused item leaves the block usable.
    EXPECT_EQ(dbx_dpb_add_int(&dpb, isc_dpb_sql_dialect, 3, &error.text), DBX_OK);
}

TEST(Dpb, WipeLeavesNoByteOfThePassword) {
    Options options;
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    Text error;
    ASSERT_EQ(dbx_dpb_add_attachment_items(&dpb, &options.options, "sysdba", "secret-pw", &error.text), DBX_OK);
    // Proves that the password was in the block first; without this the check after the wipe could
    // pass on a block that never held it.
    ASSERT_NE(bytes(dpb).find("secret-pw"), std::string::npos);
    dbx_dpb_wipe(&dpb);
    EXPECT_EQ(dpb.used, 0u);
    // Compares the full array, since used is 0 by now and bytes() would give an empty string
    // whatever was left behind.
    EXPECT_EQ(std::string(dpb.bytes, sizeof dpb.bytes), std::string(sizeof dpb.bytes, '\0'));
}

// Version and write access, with which every expected block below begins. The other constants are
// joined to it in the order the builder must keep: isolation, waiting, time-out, reservation.
const std::string kHead{char(isc_tpb_version3), char(isc_tpb_write)};
const std::string kReadCommitted{char(isc_tpb_read_committed), char(isc_tpb_rec_version)};
const std::string kWait{char(isc_tpb_wait)};
const std::string kNoWait{char(isc_tpb_nowait)};

// isc_tpb_lock_timeout with its 4-byte little-endian count of seconds.
std::string lockTimeout(uint32_t seconds) {
    std::string bytes{char(isc_tpb_lock_timeout), '\4'};
    // Lowest byte first, whatever the byte order of the machine; the cast keeps the low eight
    // bits. 30 gives 1E 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(seconds >> shift);
    return bytes;
}

std::string reservation(const std::string& table) {
    // The length is made a one-character string so that the leading tag is appended to it and not
    // added as a number. "MODELO" gives the tag, 6, the six letters and the closing mode: 9 bytes.
    return char(isc_tpb_lock_write) + std::string(1, static_cast<char>(table.size())) + table +
           char(isc_tpb_protected);
}

// One transaction request and the exact block it must give. When asked is false a null pointer
// goes to the builder, and lockTimeout and table play no part; wait is the connection's own
// setting, which the request can override.
struct TpbCase {
    const char* name;
    DbxIsolation isolation;
    bool wait;
    bool asked;  // transaction options handed, with these two:
    int32_t lockTimeout;
    const char* table;
    std::string expected;
    bool serverTakesTimeOut = true;
};

void PrintTo(const TpbCase& c, std::ostream* os) { *os << c.name; }

class Tpb : public ::testing::TestWithParam<TpbCase> {};

TEST_P(Tpb, MapsIsolationLockWaitingTimeOutAndReservation) {
    const TpbCase& c = GetParam();
    Options options;
    options.number(DBX_OPT_ISOLATION, c.isolation);
    options.number(DBX_OPT_WAIT_ON_LOCKS, c.wait ? 1 : 0);
    // The structure starts with its own size, which the builder checks: one byte less is refused
    // in the TpbRefused cases.
    DbxTransactionOptions asked{sizeof(DbxTransactionOptions), c.lockTimeout, c.table};
    DbxTpb tpb;
    Text error;
    ASSERT_EQ(dbx_tpb_build(&options.options, c.asked ? &asked : nullptr, c.serverTakesTimeOut ? 1 : 0, &tpb,
                            &error.text),
              DBX_OK)
        << error.str();
    // Has to stop the test before the next line, which would read past the array if used were
    // larger than it.
    ASSERT_LE(tpb.used, sizeof tpb.bytes);
    EXPECT_EQ(std::string(tpb.bytes, tpb.used), c.expected);
}

// Lives at namespace scope because a TpbCase keeps only a pointer to its table name; the
// characters of a temporary string would be gone before the test runs.
const std::string kLongestName(DBX_TABLE_NAME_MAX, 'T');

// Dirty read is expected to give the same bytes as read committed, and repeatable read maps to
// concurrency. A time-out of 0 adds no item, so NothingAsked equals ReadCommittedWait. The
// time-out goes out only beside waiting, while the reservation is written either way. The last
// argument turns the names into test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tpb,
    ::testing::Values(
        TpbCase{"ReadCommittedWait", DBX_ISO_READ_COMMITTED, true, false, 0, nullptr, kHead + kReadCommitted + kWait},
        TpbCase{"ReadCommittedNoWait", DBX_ISO_READ_COMMITTED, false, false, 0, nullptr,
                kHead + kReadCommitted + kNoWait},
        TpbCase{"DirtyReadWait", DBX_ISO_DIRTY_READ, true, false, 0, nullptr, kHead + kReadCommitted + kWait},
        TpbCase{"RepeatableReadNoWait", DBX_ISO_REPEATABLE_READ, false, false, 0, nullptr,
                kHead + char(isc_tpb_concurrency) + kNoWait},
        TpbCase{"NothingAsked", DBX_ISO_READ_COMMITTED, true, true, 0, nullptr, kHead + kReadCommitted + kWait},
        TpbCase{"TimeOut", DBX_ISO_READ_COMMITTED, true, true, 30, nullptr,
                kHead + kReadCommitted + kWait + lockTimeout(30)},
        TpbCase{"LongestTimeOut", DBX_ISO_REPEATABLE_READ, true, true, DBX_LOCK_TIMEOUT_MAX, nullptr,
                kHead + char(isc_tpb_concurrency) + kWait + lockTimeout(DBX_LOCK_TIMEOUT_MAX)},
        // Firebird refuses a time-out beside no wait; nothing waits anyway.
        TpbCase{"TimeOutWithoutWaiting", DBX_ISO_READ_COMMITTED, false, true, 30, nullptr,
                kHead + kReadCommitted + kNoWait},
        TpbCase{"Reservation", DBX_ISO_READ_COMMITTED, true, true, 0, "MODELO",
                kHead + kReadCommitted + kWait + reservation("MODELO")},
        TpbCase{"TimeOutAndReservation", DBX_ISO_READ_COMMITTED, true, true, 30, "MODELO",
                kHead + kReadCommitted + kWait + lockTimeout(30) + reservation("MODELO")},
        TpbCase{"ReservationWithoutWaiting", DBX_ISO_READ_COMMITTED, false, true, 30, "MODELO",
                kHead + kReadCommitted + kNoWait + reservation("MODELO")},
        // The name goes as it is, after its length: no quoting, no case folding.
        TpbCase{"NameAsGiven", DBX_ISO_READ_COMMITTED, true, true, 0, "Mo\"de lo'",
                kHead + kReadCommitted + kWait + reservation("Mo\"de lo'")},
        TpbCase{"LongestName", DBX_ISO_READ_COMMITTED, true, true, 0, kLongestName.c_str(),
                kHead + kReadCommitted + kWait + reservation(kLongestName)},
        // Asked not to wait: whatever the connection's lock waiting.
        TpbCase{"NoWaitAsked", DBX_ISO_READ_COMMITTED, true, true, DBX_LOCK_NO_WAIT, "MODELO",
                kHead + kReadCommitted + kNoWait + reservation("MODELO")},
        // Older servers: the reservation and waiting as ever, never the time-out's item.
        TpbCase{"ReservationOnAServerWithoutTimeOut", DBX_ISO_READ_COMMITTED, true, true, 0, "MODELO",
                kHead + kReadCommitted + kWait + reservation("MODELO"), false},
        TpbCase{"NoWaitOnAServerWithoutTimeOut", DBX_ISO_READ_COMMITTED, true, true, DBX_LOCK_NO_WAIT, "MODELO",
                kHead + kReadCommitted + kNoWait + reservation("MODELO"), false},
        TpbCase{"TimeOutWithoutWaitingOnAServerWithoutOne", DBX_ISO_READ_COMMITTED, false, true, 30, nullptr,
                kHead + kReadCommitted + kNoWait, false}),
    [](const ::testing::TestParamInfo<TpbCase>& p) { return std::string(p.param.name); });

// The table is an owned string here because some names are built to length. The "<null>" mark is
// needed since an empty name is a case of its own, refused, whereas no name at all is accepted.
struct TpbRefusal {
    const char* name;
    uint32_t size;
    int32_t lockTimeout;
    std::string table;  // "<null>" for none
    int serverTakesTimeOut = 1;
};

void PrintTo(const TpbRefusal& c, std::ostream* os) { *os << c.name; }

class TpbRefused : public ::testing::TestWithParam<TpbRefusal> {};

TEST_P(TpbRefused, IsAnArgumentError) {
    const TpbRefusal& c = GetParam();
    Options options;
    DbxTransactionOptions asked{c.size, c.lockTimeout, c.table == "<null>" ? nullptr : c.table.c_str()};
    DbxTpb tpb;
    Text error;
    // The options stay at their defaults, so each refusal stems from the request or the server
    // flag alone.
    EXPECT_EQ(dbx_tpb_build(&options.options, &asked, c.serverTakesTimeOut, &tpb, &error.text), DBX_E_ARGUMENT);
    EXPECT_FALSE(error.str().empty());
}

// Limits are probed one step outside: just below the no-wait value, one second over the longest
// time-out, one character over the longest name. The name of 300 would wrap to 44 in its length
// byte. A time-out for a server without one is refused here, while the Tpb cases accept the same
// 30 seconds when the connection does not wait, as no item is then needed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TpbRefused,
    ::testing::Values(TpbRefusal{"NegativeTimeOut", sizeof(DbxTransactionOptions), DBX_LOCK_NO_WAIT - 1, "<null>"},
                      // InterBase reads the item as another, Firebird 1.x refuses it.
                      TpbRefusal{"TimeOutOnAServerWithoutOne", sizeof(DbxTransactionOptions), 30, "MODELO", 0},
                      TpbRefusal{"TimeOutBeyondFirebirds", sizeof(DbxTransactionOptions), DBX_LOCK_TIMEOUT_MAX + 1,
                                 "<null>"},
                      TpbRefusal{"EmptyName", sizeof(DbxTransactionOptions), 0, ""},
                      TpbRefusal{"NameOverItsLimit", sizeof(DbxTransactionOptions), 0,
                                 std::string(DBX_TABLE_NAME_MAX + 1, 'T')},
                      TpbRefusal{"NameOverItsLengthByte", sizeof(DbxTransactionOptions), 0, std::string(300, 'T')},
                      TpbRefusal{"OptionsOfAnOlderKind", sizeof(DbxTransactionOptions) - 1, 0, "MODELO"}),
    [](const ::testing::TestParamInfo<TpbRefusal>& p) { return std::string(p.param.name); });

// One counter of an isc_info_sql_records answer: item, 2-byte length, 4-byte value.
std::string counter(char item, uint32_t value) {
    // Both numbers are little-endian: the length 4 is the bytes 4,0 and a value of 0x10000 becomes
    // 0,0,1,0. A counter is always 7 bytes.
    std::string bytes{item, '\4', '\0'};
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
    return bytes;
}

std::string recordsAnswer(const std::string& counters) {
    // The extra 1 counts the end mark that closes the counters; the second end mark closes the
    // answer and lies outside this length. One counter gives 8, none gives 1.
    const auto length = static_cast<uint16_t>(counters.size() + 1);
    return std::string{char(isc_info_sql_records), static_cast<char>(length & 0xff), static_cast<char>(length >> 8)} +
           counters + char(isc_info_end) + char(isc_info_end);
}

int64_t rowsFrom(const std::string& answer) {
    // Starts at -1, which no good answer yields, so a count that was never written is noticed.
    // EXPECT is used below because ASSERT cannot return from a function with a result.
    int64_t rows = -1;
    Text error;
    EXPECT_EQ(dbx_rows_affected_from_info(answer.data(), answer.size(), &rows, &error.text), DBX_OK) << error.str();
    return rows;
}

TEST(RowsAffectedFromInfo, SumsInsertUpdateAndDeleteButNotSelect) {
    // The insert count needs its third byte: read as two bytes it would be 0 and the sum 5 instead
    // of 65541. The 50 selected rows must not show in it, and the select counter stands in the
    // middle so that skipping it must not lose the one behind.
    const std::string answer =
        recordsAnswer(counter(isc_info_req_update_count, 2) + counter(isc_info_req_delete_count, 3) +
                      counter(isc_info_req_select_count, 50) + counter(isc_info_req_insert_count, 0x10000));
    EXPECT_EQ(rowsFrom(answer), 2 + 3 + 0x10000);
}

TEST(RowsAffectedFromInfo, NoCountersIsZero) {
    EXPECT_EQ(rowsFrom(recordsAnswer("")), 0);
}

class MalformedInfo : public ::testing::TestWithParam<std::string> {};

// The row count is preset to -1 and has to keep that value, so a caller is not left with a partial
// sum when the reading fails.
TEST_P(MalformedInfo, IsAnError) {
    const std::string& answer = GetParam();
    int64_t rows = -1;
    Text error;
    EXPECT_EQ(dbx_rows_affected_from_info(answer.data(), answer.size(), &rows, &error.text), DBX_E_FAILED);
    EXPECT_EQ(rows, -1) << "no count from a broken answer";
    EXPECT_NE(error.str().find("malformed"), std::string::npos) << error.str();
}

// First the server's own truncation mark. Then a good 12-byte answer cut to 6, which ends after
// the counter's length and before its value. Then a length of 0x40, 64 bytes, with just one byte
// behind it, and last an answer with nothing in it.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedInfo,
                         ::testing::Values(std::string{char(isc_info_truncated)},
                                           recordsAnswer(counter(isc_info_req_insert_count, 1)).substr(0, 6),
                                           std::string{char(isc_info_sql_records), '\x40', '\0', '\0'},
                                           std::string{}));

// --- what the server is, from its version answers ---

// One version item: the item, its 2-byte length, a count of texts and each
// text after its length byte.
std::string versionItem(char item, const std::vector<std::string>& texts) {
    std::string data(1, static_cast<char>(texts.size()));
    for (const std::string& t : texts) data += static_cast<char>(t.size()) + t;
    return std::string{item, static_cast<char>(data.size() & 0xff), static_cast<char>(data.size() >> 8)} + data;
}

const std::string kFirebird3Line = "LI-V3.0.11.33637 Firebird 3.0";

// The answer is a std::string because it contains zero bytes, which a C string could not carry.
struct ServerCase {
    const char* name;
    std::string answer;
    bool lockTimeout;
    std::string version;
};

void PrintTo(const ServerCase& c, std::ostream* os) { *os << c.name; }

class ServerFromInfo : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerFromInfo, TellsTheVersionAndWhetherItTakesALockTimeOut) {
    const ServerCase& c = GetParam();
    DbxServerInfo server{};
    server.lock_timeout = -7;  // must be set either way
    // No result is checked, as an unusable answer is no error here: it must leave an empty version
    // and no lock time-out.
    dbx_server_from_info(c.answer.data(), c.answer.size(), &server);
    EXPECT_EQ(server.lock_timeout, c.lockTimeout ? 1 : 0);
    EXPECT_EQ(std::string(server.version), c.version);
}

// Firebird's own item decides when present: 2.5, 3.0 and 4 take a time-out, 1.5 does not. The
// plain item alone never grants one, so a 7.5 there still gives false. Of several texts the first
// is reported. LengthPastTheEnd claims 255 bytes with three present; TextPastItsItem claims 9
// characters where its 4-byte item has room for 2. LongVersion keeps one byte of the field for the
// terminating zero.
INSTANTIATE_TEST_SUITE_P(
    Answers, ServerFromInfo,
    ::testing::Values(
        // As this machine's Firebird 3 answers: the plain item claims 6.3, its own item the truth.
        ServerCase{"Firebird3",
                   versionItem(isc_info_firebird_version,
                               {kFirebird3Line, kFirebird3Line + ",LI-V3.0.11.33637 Firebird 3.0/tcp"}) +
                       versionItem(isc_info_version, {"LI-V6.3.11.33637 Firebird 3.0"}) + char(isc_info_end),
                   true, kFirebird3Line},
        ServerCase{"Firebird25", versionItem(isc_info_firebird_version, {"WI-V2.5.9.27139 Firebird 2.5"}) +
                                     char(isc_info_end),
                   true, "WI-V2.5.9.27139 Firebird 2.5"},
        ServerCase{"Firebird15", versionItem(isc_info_firebird_version, {"WI-V1.5.6.5026 Firebird 1.5"}) +
                                     versionItem(isc_info_version, {"WI-V1.5.6.5026 Firebird 1.5"}) +
                                     char(isc_info_end),
                   false, "WI-V1.5.6.5026 Firebird 1.5"},
        // InterBase knows only the plain item: it may answer the other with an error item.
        ServerCase{"InterBase75WithAnErrorItem",
                   std::string{char(isc_info_error), 0, 0} + versionItem(isc_info_version, {"WI-V7.5.1.80"}) +
                       char(isc_info_end),
                   false, "WI-V7.5.1.80"},
        ServerCase{"InterBase6", versionItem(isc_info_version, {"WI-V6.0.1.6"}) + char(isc_info_end), false,
                   "WI-V6.0.1.6"},
        ServerCase{"NothingSaid", std::string(1, char(isc_info_end)), false, ""},
        ServerCase{"EmptyAnswer", std::string(), false, ""},
        ServerCase{"TruncatedAtOnce", std::string(1, char(isc_info_truncated)), false, ""},
        // A length past the answer: nothing of that item is read.
        ServerCase{"LengthPastTheEnd", std::string{char(isc_info_firebird_version), char(0xff), 0, 1, 5, 'W'}, false,
                   ""},
        // A text longer than its item: cut at the item's end.
        ServerCase{"TextPastItsItem", std::string{char(isc_info_version), 4, 0, 1, 9, 'W', 'I'} + char(isc_info_end),
                   false, "WI"},
        ServerCase{"UnreadableNumber", versionItem(isc_info_firebird_version, {"Firebird"}) + char(isc_info_end),
                   false, "Firebird"},
        // The version text is bounded by its field.
        ServerCase{"LongVersion", versionItem(isc_info_firebird_version, {"LI-V4." + std::string(200, '9')}),
                   true, ("LI-V4." + std::string(200, '9')).substr(0, sizeof(DbxServerInfo{}.version) - 1)}),
    [](const ::testing::TestParamInfo<ServerCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv::dbx
