/*
 * Builds a message of context, then ": " and the driver's text, and remembers that text's size, so
 * that TextFromOutside can cut it out again. This holds only while the driver's text comes last.
 */
#include "database_error.h"

namespace orv {

namespace {

std::string joined(std::initializer_list<std::string_view> context, std::string_view driverText) {
    std::string text;
    for (const std::string_view part : context) text.append(part.data(), part.size());
    if (!driverText.empty()) (text += ": ").append(driverText.data(), driverText.size());
    return text;
}

}  // namespace

DatabaseError::DatabaseError(std::initializer_list<std::string_view> context, std::string_view driverText,
                             bool lockConflict)
    : Error(joined(context, driverText)), driverTextSize_(driverText.size()), lockConflict_(lockConflict) {}

std::string_view TextFromOutside(const std::exception& failure) noexcept {
    const auto* refused = dynamic_cast<const DatabaseError*>(&failure);
    if (!refused) return {};
    const std::string_view text = refused->what();
    // In "open: no table" the driver's 8 characters start at 14 - 8 = 6. The view points into the
    // failure's message and must not outlive it.
    return {text.data() + text.size() - refused->driverTextSize_, refused->driverTextSize_};
}

}  // namespace orv
