// The connection options against an outside parameter list, on to the driver:
// the options handed (and the numbers read) are what a plain reading of the
// rules gives, the driver keeps what it accepts, the attachment block holds
// what it should, whole numbers survive a round trip, and the password never
// reaches an error text.
//
// The input: its first line is the password, every further line a line of
// the parameter list (which gets "Password=<first line>" in front).
#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "support/driver_owners.h"
#include "fuzz_check.h"
#include "plain_definitions.h"
#include "platform/os/error.h"
#include "platform/sql/connection_options.h"

namespace {

using orv::fuzz::plainSameText;
using orv::fuzz::plainTrim;
using orv::test::OwnedOptions;
using orv::test::OwnedText;
using orv::fuzz::plainValue;

// What a C string argument makes of a text: up to its first NUL.
std::string asCString(const std::string& text) { return std::string(text.c_str()); }

// A whole number as the rules have it: an optional sign, decimal digits, within 32 bits.
std::optional<int32_t> plainWholeNumber(std::string_view text) {
    // Skips one sign at most; an empty text or a lone sign then leaves no digits and is refused.
    size_t first = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) first = 1;
    if (first == text.size()) return std::nullopt;
    for (size_t i = first; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    std::string digits(text.substr(first));
    // Leading zeros go before the length is judged, but the last digit stays: "000" finds no other
    // digit, so min() picks 2 and "0" is left.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    // Ten digits are enough for 2147483648, and the limit keeps stoll from overflowing; 9999999999
    // still passes here and falls to the range check.
    if (digits.size() > 10) return std::nullopt;
    long long value = std::stoll(digits);
    // Negated while still 64 bits wide, so -2147483648 is accepted although 2147483648 is not.
    if (negative) value = -value;
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

// Compared for equality with the caught error texts, so a change of the program's wording must be
// made here too.
std::string notANumber(const char* key) { return std::string("parameter ") + key + " is not a whole number"; }

// One run of the parameter list through the connection's readers and the driver.
struct Run {
    // Stays empty when optionsError is set, because the throw comes before the assignment.
    std::vector<orv::DriverOption> options;
    std::string optionsError;
    int32_t blobSize = 0;
    std::string blobError;
    int32_t rowsetSize = 0;
    std::vector<DbxResult> optionResults;  // the driver's answer to each option, in order
    DbxResult dpbResult = DBX_OK;
    // Filled only when dpbResult is DBX_OK.
    std::map<int, std::string> dpbItems;   // tag -> contents
    std::string connectionString;
    std::string errorTexts;                // every error text produced, one per line

    // Everything but the parts that hold the password itself.
    bool sameOutcome(const Run& o) const {
        // dpbItems carries the password and must differ between the two runs. The options list is
        // not compared itself; its error, the driver's answers and the connection string stand for
        // it.
        return optionsError == o.optionsError && blobSize == o.blobSize && blobError == o.blobError &&
               rowsetSize == o.rowsetSize && optionResults == o.optionResults && dpbResult == o.dpbResult &&
               connectionString == o.connectionString && errorTexts == o.errorTexts;
    }
};

void note(Run& run, const DbxText& error) {
    run.errorTexts += dbx_text_str(&error);
    run.errorTexts += '\n';
}

// The attachment block's items by tag, checking its layout on the way.
std::map<int, std::string> dpbItems(const DbxDpb& dpb) {
    // Even a block without items holds its version byte, so used is never 0.
    FUZZ_CHECK(dpb.used >= 1 && dpb.used <= DBX_DPB_CAPACITY);
    FUZZ_CHECK(static_cast<unsigned char>(dpb.bytes[0]) == isc_dpb_version1);
    std::map<int, std::string> items;
    // After the version byte each item is a tag byte, a length byte and the contents: an item
    // holding "ab" at offset 1 ends at offset 5.
    size_t at = 1;
    while (at < dpb.used) {
        // Written as a subtraction from used, which cannot wrap here because at is below used.
        FUZZ_CHECK(dpb.used - at >= 2);
        const int tag = static_cast<unsigned char>(dpb.bytes[at]);
        // Through unsigned char, or a length of 200 would turn negative where char is signed.
        const size_t length = static_cast<unsigned char>(dpb.bytes[at + 1]);
        at += 2;
        FUZZ_CHECK(length <= dpb.used - at);
        // A repeated tag must fail here, since the map would otherwise silently keep only the
        // later item.
        FUZZ_CHECK(items.count(tag) == 0);
        items[tag] = std::string(dpb.bytes + at, length);
        at += length;
    }
    return items;
}

// Lowest byte first, whatever the machine's own order: 300 gives 2C 01 00 00. Shifting the
// unsigned copy keeps negative values well defined.
std::string littleEndian(int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((bits >> shift) & 0xff);
    return bytes;
}

// Feeds one list to the readers, hands the result to a fresh driver options block and checks what
// the driver kept and built from it. The readers' refusals are recorded rather than passed on, so
// the driver part runs for a refused list too, then on its defaults. The returned Run is what
// checkOptions and sameOutcome judge.
Run run(const orv::TStringList& params) {
    Run r;
    try {
        r.options = orv::OptionsBeforeAttach(params, "Interbase");
    } catch (const orv::Error& e) {
        r.optionsError = e.what();
        r.errorTexts += r.optionsError + '\n';
    }
    // A try of its own, so that a refused option above does not hide what BlobSize gives.
    try {
        r.blobSize = orv::BlobSizeOption(params);
    } catch (const orv::Error& e) {
        r.blobError = e.what();
        r.errorTexts += r.blobError + '\n';
    }
    // Outside any try: a bad RowsetSize is expected to fall back to 20, not to throw.
    r.rowsetSize = orv::RowsetSizeOption(params);

    // Handed to the driver the way the connection hands them.
    OwnedOptions driver;
    // A refused option does not stop the loop, so optionResults keeps one answer per option at the
    // same index, which the acceptance check below relies on.
    for (const orv::DriverOption& o : r.options) {
        OwnedText error;
        const DbxResult result = o.isText ? dbx_options_set_text(&driver.options, o.option, o.text.c_str(), &error.text)
                                          : dbx_options_set_int(&driver.options, o.option, o.number, &error.text);
        r.optionResults.push_back(result);
        if (result != DBX_OK) note(r, error.text);
    }
    const std::string user = params.Value("User_Name");
    const std::string password = params.Value("Password");
    DbxDpb dpb;
    dbx_dpb_init(&dpb);
    {
        OwnedText error;
        r.dpbResult = dbx_dpb_add_attachment_items(&dpb, &driver.options, user.c_str(), password.c_str(), &error.text);
        // The items are copied out here because the wipe below clears the block.
        if (r.dpbResult == DBX_OK)
            r.dpbItems = dpbItems(dpb);
        else
            note(r, error.text);
    }
    dbx_dpb_wipe(&dpb);
    // Goes over the whole array, not just the used part, so no byte of the password may remain
    // anywhere in it.
    for (const char byte : dpb.bytes) FUZZ_CHECK(byte == 0);

    const std::string database = orv::ParamValue(params, "Database");
    {
        OwnedText name, error;
        // Must succeed for every input, even with an empty database name or with options refused
        // above.
        FUZZ_CHECK(dbx_connection_string(&driver.options, database.c_str(), &name.text, &error.text) == DBX_OK);
        r.connectionString = dbx_text_str(&name.text);
    }

    // What the driver kept, against what it was handed.
    std::map<DbxOption, orv::DriverOption> handed;
    for (const orv::DriverOption& o : r.options) handed.emplace(o.option, o);
    const auto keptText = [&](DbxOption option) -> std::optional<std::string> {
        const auto found = handed.find(option);
        // An empty text counts as not set, and so does one that starts with a NUL; the driver must
        // then hold a null pointer.
        if (found == handed.end() || asCString(found->second.text).empty()) return std::nullopt;
        return asCString(found->second.text);
    };
    const auto kept = [](const char* copy) -> std::optional<std::string> {
        return copy ? std::optional<std::string>(copy) : std::nullopt;
    };
    FUZZ_CHECK(kept(driver.options.host_name) == keptText(DBX_OPT_HOST_NAME));
    FUZZ_CHECK(kept(driver.options.server_port) == keptText(DBX_OPT_SERVER_PORT));
    FUZZ_CHECK(kept(driver.options.role_name) == keptText(DBX_OPT_ROLE_NAME));
    FUZZ_CHECK(kept(driver.options.server_charset) == keptText(DBX_OPT_SERVER_CHARSET));
    for (size_t i = 0; i < r.options.size(); ++i) {
        const orv::DriverOption& o = r.options[i];
        bool accepted = true;  // texts, switches and isolation levels as the connection makes them
        // Of the options handed over, only these two numbers can be refused for their range.
        if (!o.isText && o.option == DBX_OPT_SQL_DIALECT) accepted = o.number >= 1 && o.number <= 3;
        if (!o.isText && o.option == DBX_OPT_CONNECT_TIMEOUT) accepted = o.number >= 0;
        FUZZ_CHECK((r.optionResults[i] == DBX_OK) == accepted);
    }
    // Gives the number handed over, or the driver's expected default when the list did not set
    // that option.
    const auto number = [&](DbxOption option, int32_t unset) {
        const auto found = handed.find(option);
        return found == handed.end() ? unset : found->second.number;
    };
    FUZZ_CHECK(driver.options.wait_on_locks == number(DBX_OPT_WAIT_ON_LOCKS, 1));
    FUZZ_CHECK(driver.options.auto_commit == number(DBX_OPT_AUTOCOMMIT, 1));
    FUZZ_CHECK(driver.options.isolation == number(DBX_OPT_ISOLATION, DBX_ISO_READ_COMMITTED));
    const int32_t dialect = number(DBX_OPT_SQL_DIALECT, 3);
    // A refused dialect leaves the default in place and is not moved to the nearest limit: 0 and 7
    // both leave 3.
    FUZZ_CHECK(driver.options.sql_dialect == (dialect >= 1 && dialect <= 3 ? dialect : 3));
    const int32_t timeout = number(DBX_OPT_CONNECT_TIMEOUT, 0);
    FUZZ_CHECK(driver.options.connect_timeout == (timeout >= 0 ? timeout : 0));

    // The connection string: host and port, or the database as given.
    const auto host = kept(driver.options.host_name), port = kept(driver.options.server_port);
    std::string expectedName;
    // Host "srv" with port "3051" gives "srv/3051:", the port alone "localhost/3051:", and neither
    // leaves the database name by itself.
    if (host || port) expectedName = host.value_or("localhost") + (port ? "/" + *port : "") + ":";
    FUZZ_CHECK(r.connectionString == expectedName + asCString(database));

    // The attachment block: each item once, texts over 255 bytes refused.
    std::map<int, std::string> expectedItems;
    bool tooLong = false;
    const auto addText = [&](int tag, const std::optional<std::string>& value) {
        // An empty text adds no item at all, rather than one of length 0.
        if (!value || value->empty()) return;
        // An item's length is a single byte, so 255 bytes still fit and 256 make the driver refuse
        // the whole call.
        if (value->size() > 255) tooLong = true;
        expectedItems[tag] = *value;
    };
    addText(isc_dpb_user_name, asCString(user));
    addText(isc_dpb_password, asCString(password));
    addText(isc_dpb_sql_role_name, kept(driver.options.role_name));
    addText(isc_dpb_lc_ctype, kept(driver.options.server_charset));
    // The dialect is in the block even when the list names none; the timeout goes in only when
    // above 0.
    expectedItems[isc_dpb_sql_dialect] = littleEndian(driver.options.sql_dialect);
    if (driver.options.connect_timeout > 0)
        expectedItems[isc_dpb_connect_timeout] = littleEndian(driver.options.connect_timeout);
    if (tooLong) {
        FUZZ_CHECK(r.dpbResult == DBX_E_ARGUMENT);
    } else {
        FUZZ_CHECK(r.dpbResult == DBX_OK);
        FUZZ_CHECK(r.dpbItems == expectedItems);
    }
    return r;
}

// The options the rules give for the list, by option.
void checkOptions(const Run& r, const std::vector<std::string>& lines) {
    // A missing key and a blank value both become an empty text, so "HostName=   " is expected to
    // set no option.
    const auto param = [&](const char* key) { return plainTrim(plainValue(lines, key).value_or("")); };
    std::map<DbxOption, orv::DriverOption> expected;
    static const std::pair<const char*, DbxOption> texts[] = {
        {"HostName", DBX_OPT_HOST_NAME},       {"RoleName", DBX_OPT_ROLE_NAME},
        {"Server Port", DBX_OPT_SERVER_PORT},  {"Custom String", DBX_OPT_CUSTOM_STRING},
        {"ServerCharSet", DBX_OPT_SERVER_CHARSET}};
    static const std::pair<const char*, DbxOption> switches[] = {
        {"WaitOnLocks", DBX_OPT_WAIT_ON_LOCKS},       {"CommitRetain", DBX_OPT_COMMIT_RETAIN},
        {"AutoCommit", DBX_OPT_AUTOCOMMIT},           {"BlockingMode", DBX_OPT_BLOCKING_MODE},
        {"OS Authentication", DBX_OPT_OS_AUTHENTICATION}, {"Multiple Transaction", DBX_OPT_MULTIPLE_TRANSACTION},
        {"Trim Char", DBX_OPT_TRIM_CHAR}};
    static const std::pair<const char*, DbxOption> numbers[] = {{"SQLDialect", DBX_OPT_SQL_DIALECT},
                                                                {"Connection Timeout", DBX_OPT_CONNECT_TIMEOUT}};
    for (const auto& [key, option] : texts)
        if (!param(key).empty()) expected[option] = {option, true, param(key), 0};
    // Every value other than "true" switches off, so "yes" and "1" both give 0; only a blank one
    // leaves the driver's default.
    for (const auto& [key, option] : switches)
        if (!param(key).empty()) expected[option] = {option, false, {}, plainSameText(param(key), "true") ? 1 : 0};
    const std::string isolation = param("Interbase TransIsolation");
    if (!isolation.empty()) {
        // An unknown level is not refused but becomes read committed, and is still handed over as
        // an option.
        const int32_t level = plainSameText(isolation, "REPEATABLEREAD") ? DBX_ISO_REPEATABLE_READ
                              : plainSameText(isolation, "DIRTYREAD")    ? DBX_ISO_DIRTY_READ
                                                                         : DBX_ISO_READ_COMMITTED;
        expected[DBX_OPT_ISOLATION] = {DBX_OPT_ISOLATION, false, {}, level};
    }
    // With both numbers bad, either refusal is accepted, so the order in which the program reads
    // them is left open.
    std::vector<std::string> refusals;
    for (const auto& [key, option] : numbers) {
        if (param(key).empty()) continue;
        if (const auto n = plainWholeNumber(param(key)))
            expected[option] = {option, false, {}, *n};
        else
            refusals.push_back(notANumber(key));
    }

    if (!refusals.empty()) {
        bool known = false;
        for (const std::string& refusal : refusals) known = known || r.optionsError == refusal;
        FUZZ_CHECK(known);
        // One bad number withholds the whole list, including the options that were fine.
        FUZZ_CHECK(r.options.empty());
    } else {
        FUZZ_CHECK(r.optionsError.empty());
        // The count shows up a missing option, the lookup below an unexpected one.
        FUZZ_CHECK(r.options.size() == expected.size());
        for (const orv::DriverOption& o : r.options) {
            const auto found = expected.find(o.option);
            FUZZ_CHECK(found != expected.end());
            FUZZ_CHECK(o.isText == found->second.isText);
            FUZZ_CHECK(o.isText ? o.text == found->second.text : o.number == found->second.number);
        }
    }

    const std::string blob = param("BlobSize");
    const auto blobNumber = plainWholeNumber(blob);
    if (blob.empty()) {
        // -1 stands for a BlobSize that is missing or blank.
        FUZZ_CHECK(r.blobError.empty() && r.blobSize == -1);
    } else if (blobNumber) {
        FUZZ_CHECK(r.blobError.empty() && r.blobSize == *blobNumber);
    } else {
        FUZZ_CHECK(r.blobError == notANumber("BlobSize"));
    }
    // Unlike BlobSize, a bad RowsetSize gives no error: missing, blank and unreadable values all
    // give 20.
    FUZZ_CHECK(r.rowsetSize == plainWholeNumber(param("RowsetSize")).value_or(20));
}

// Written and read back, a number stays itself; spoilt, it is no number.
void checkNumberRoundTrip(int32_t n) {
    const std::string digits = std::to_string(n);
    // Widened before the sign is turned, because negating the lowest 32-bit value would overflow
    // in 32 bits.
    const std::string magnitude = std::to_string(n < 0 ? -static_cast<long long>(n) : static_cast<long long>(n));
    FUZZ_CHECK(orv::ParseWholeNumber(digits) == n);
    // Leading zeros and an explicit plus must not matter: -5 is tried as "-0005" and 5 as "+0005".
    FUZZ_CHECK(orv::ParseWholeNumber((n < 0 ? "-000" : "+000") + magnitude) == n);
    // Adding or taking 2^32 keeps the low 32 bits: for 7 the text is 4294967303, which a parser
    // that merely truncates would read as 7.
    FUZZ_CHECK(!orv::ParseWholeNumber(std::to_string(static_cast<long long>(n) + (1LL << 32))));
    FUZZ_CHECK(!orv::ParseWholeNumber(std::to_string(static_cast<long long>(n) - (1LL << 32))));
    FUZZ_CHECK(!orv::ParseWholeNumber(digits + "x"));
    // The parser itself does not trim; the option readers do, as the padded values below show.
    FUZZ_CHECK(!orv::ParseWholeNumber(" " + digits));
    FUZZ_CHECK(!orv::ParseWholeNumber("+-" + magnitude));

    orv::TStringList params;
    // Keys in other letter case and values padded with a space, tab or vertical tab must still be
    // read; only the ".0" makes the list refusable.
    params.Assign({"sqldialect= " + digits + " \t", "BLOBSIZE=" + digits, "RowsetSize=\v" + digits,
                   "Connection Timeout=" + digits + ".0"});
    bool refused = false;
    try {
        orv::OptionsBeforeAttach(params, "Interbase");
    } catch (const orv::Error& e) {
        refused = e.what() == notANumber("Connection Timeout");
    }
    FUZZ_CHECK(refused);
    // Without the bad line just one option remains, since BlobSize and RowsetSize have readers of
    // their own. The dialect comes back as n even outside 1 to 3, because the range is checked by
    // the driver.
    params.Assign({"sqldialect= " + digits + " \t", "BLOBSIZE=" + digits, "RowsetSize=\v" + digits});
    const auto options = orv::OptionsBeforeAttach(params, "Interbase");
    FUZZ_CHECK(options.size() == 1 && options[0].option == DBX_OPT_SQL_DIALECT && options[0].number == n);
    FUZZ_CHECK(orv::BlobSizeOption(params) == n);
    FUZZ_CHECK(orv::RowsetSizeOption(params) == n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t firstBreak = input.find('\n');
    std::string password(input.substr(0, firstBreak));
    password = asCString(password);  // what reaches the driver
    std::vector<std::string> lines;
    // Without a line break the whole input is the password and the list has no further lines.
    if (firstBreak != std::string_view::npos) {
        size_t start = firstBreak + 1;
        for (;;) {
            // A break at the very end still yields a last, empty line: after the password, "A=1\n"
            // gives "A=1" and "".
            const size_t end = input.find('\n', start);
            lines.emplace_back(input.substr(start, end == std::string_view::npos ? end : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }

    // Every value read as a number, both ways.
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        // A line without "=" is tried as a number whole, which gives the parser more odd texts.
        const std::string value = plainTrim(eq == std::string::npos ? line : line.substr(eq + 1));
        FUZZ_CHECK(orv::ParseWholeNumber(value) == plainWholeNumber(value));
    }

    // The same list with the password and with a stand-in of the same length
    // made of bytes no error text of ours holds.
    std::string standIn(password.size(), '\x7f');
    for (size_t i = 0; i < password.size(); ++i)
        if (password[i] == '\x7f') standIn[i] = '\x7e';
    const auto listWith = [&](const std::string& secret) {
        std::vector<std::string> withPassword = {"Password=" + secret};
        withPassword.insert(withPassword.end(), lines.begin(), lines.end());
        return withPassword;
    };
    orv::TStringList params;
    params.Assign(listWith(password));
    const Run withPassword = run(params);
    checkOptions(withPassword, listWith(password));
    params.Assign(listWith(standIn));
    const Run withStandIn = run(params);
    // Only the password's contents differ between the runs, so an error text or connection string
    // that quoted it would differ here.
    FUZZ_CHECK(withPassword.sameOutcome(withStandIn));
    if (!standIn.empty()) FUZZ_CHECK(withStandIn.errorTexts.find(standIn) == std::string::npos);

    int32_t n = 0;
    // Takes the number from the input's first bytes; fewer than four leave the rest at zero, and
    // an empty input skips the copy because data may then be null.
    if (size > 0) std::memcpy(&n, data, std::min(size, sizeof n));
    checkNumberRoundTrip(n);
    return 0;
}
