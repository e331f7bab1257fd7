// What the connection reads from its parameter list and hands to the driver.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/include/dbxdriver.h"
#include "platform/classes/string_list.h"

namespace orv {

struct DriverOption {
    DbxOption option;
    bool isText;
    std::string text;    // for a text option
    int32_t number = 0;  // for a switch (0 or 1) or a number
};

// The trimmed value of the first line with that key (letter case aside);
// empty when the key is absent, and an empty value counts as absent.
std::string ParamValue(const TStringList& params, const std::string& key);

// A whole number: an optional sign and decimal digits, within 32 bits.
std::optional<int32_t> ParseWholeNumber(std::string_view text);

// The options handed before attaching, in a fixed order; absent keys are left
// out. Throws orv::Error when SQLDialect or Connection Timeout is not a whole number.
std::vector<DriverOption> OptionsBeforeAttach(const TStringList& params, const std::string& driverName);

// BlobSize, handed right after attaching: -1 when absent. Throws orv::Error
// when it is not a whole number.
int32_t BlobSizeOption(const TStringList& params);

// WaitOnLocks as the driver takes it: on when absent (the driver's default)
// or "TRUE" in any letter case.
bool WaitsOnLocks(const TStringList& params);

// RowsetSize, read at each prepare: 20 when absent or not a whole number.
int32_t RowsetSizeOption(const TStringList& params);

}  // namespace orv
