/*
 * Turns the connection's parameter list into typed values for the driver. Lookups go through
 * ParamValue, whose trimming makes a blank value the same as an absent one. OptionsBeforeAttach
 * walks the three tables, which pair parameter names with driver options, while the other readers
 * each take one parameter. Malformed numbers throw where requiredWholeNumber is used and give the
 * default for RowsetSize.
 */
#include "connection_options.h"

#include <limits>

#include "platform/classes/text.h"
#include "platform/os/error.h"

namespace orv {

namespace {

struct NamedOption {
    const char* key;
    DbxOption option;
};

// Rows are handed over in the order written here, as in the two tables below.
constexpr NamedOption textOptions[] = {
    {"HostName", DBX_OPT_HOST_NAME},
    {"RoleName", DBX_OPT_ROLE_NAME},
    {"Server Port", DBX_OPT_SERVER_PORT},
    {"Custom String", DBX_OPT_CUSTOM_STRING},
    {"ServerCharSet", DBX_OPT_SERVER_CHARSET},
};

constexpr NamedOption switchOptions[] = {
    {"WaitOnLocks", DBX_OPT_WAIT_ON_LOCKS},
    {"CommitRetain", DBX_OPT_COMMIT_RETAIN},
    {"AutoCommit", DBX_OPT_AUTOCOMMIT},
    {"BlockingMode", DBX_OPT_BLOCKING_MODE},
    {"OS Authentication", DBX_OPT_OS_AUTHENTICATION},
    {"Multiple Transaction", DBX_OPT_MULTIPLE_TRANSACTION},
    {"Trim Char", DBX_OPT_TRIM_CHAR},
};

constexpr NamedOption numberOptions[] = {
    {"SQLDialect", DBX_OPT_SQL_DIALECT},
    {"Connection Timeout", DBX_OPT_CONNECT_TIMEOUT},
};

DriverOption textOption(DbxOption option, std::string value) { return {option, true, std::move(value), 0}; }
DriverOption numberOption(DbxOption option, int32_t value) { return {option, false, {}, value}; }

// An unknown level is not refused: it gives read committed, the same as naming that level would.
int32_t isolationLevel(const std::string& value) {
    if (sameText(value, "repeatableread")) return DBX_ISO_REPEATABLE_READ;
    if (sameText(value, "dirtyread")) return DBX_ISO_DIRTY_READ;
    return DBX_ISO_READ_COMMITTED;
}

int32_t requiredWholeNumber(const std::string& key, const std::string& value) {
    const auto number = ParseWholeNumber(value);
    if (!number) throw Error({"parameter ", key, " is not a whole number"});
    return *number;
}

}  // namespace

std::string ParamValue(const TStringList& params, const std::string& key) {
    return std::string(trim(params.Value(key)));
}

std::optional<int32_t> ParseWholeNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Refuses a lone sign as well as an empty text.
    if (text.empty()) return std::nullopt;
    // The digits are checked as a magnitude, which may be one larger below zero: "-2147483648"
    // passes, "2147483648" does not. The negation is done in 64 bits because the result does not
    // fit in 32.
    const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int32_t>::min())
                                     : std::numeric_limits<int32_t>::max();
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checking after each digit keeps the value small enough that the next multiplication by
        // ten cannot overflow, however long the text.
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

std::vector<DriverOption> OptionsBeforeAttach(const TStringList& params, const std::string& driverName) {
    std::vector<DriverOption> options;
    for (const auto& o : textOptions) {
        std::string value = ParamValue(params, o.key);
        if (!value.empty()) options.push_back(textOption(o.option, std::move(value)));
    }
    for (const auto& o : switchOptions) {
        const std::string value = ParamValue(params, o.key);
        // A value other than TRUE, even a mistyped one, switches the option off; only an absent
        // one leaves it unsent.
        if (!value.empty()) options.push_back(numberOption(o.option, sameText(value, "TRUE") ? 1 : 0));
    }
    // The key begins with the driver's name and a space, so a level written for another driver is
    // not picked up.
    const std::string isolation = ParamValue(params, driverName + " TransIsolation");
    if (!isolation.empty()) options.push_back(numberOption(DBX_OPT_ISOLATION, isolationLevel(isolation)));
    for (const auto& o : numberOptions) {
        const std::string value = ParamValue(params, o.key);
        if (!value.empty()) options.push_back(numberOption(o.option, requiredWholeNumber(o.key, value)));
    }
    return options;
}

int32_t BlobSizeOption(const TStringList& params) {
    const std::string value = ParamValue(params, "BlobSize");
    // A written "-1" cannot be told from an absent value.
    return value.empty() ? -1 : requiredWholeNumber("BlobSize", value);
}

bool WaitsOnLocks(const TStringList& params) {
    const std::string value = ParamValue(params, "WaitOnLocks");
    // Absent means on here, whereas OptionsBeforeAttach sends nothing in that case; for a value
    // present the two agree.
    return value.empty() || sameText(value, "TRUE");
}

int32_t RowsetSizeOption(const TStringList& params) {
    // Zero and negative numbers are returned as written.
    return ParseWholeNumber(ParamValue(params, "RowsetSize")).value_or(20);
}

}  // namespace orv
