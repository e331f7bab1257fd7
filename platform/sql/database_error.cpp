#include "database_error.h"

namespace orv {

DatabaseError::DatabaseError(const std::string& context, std::string driverText)
    : Error(driverText.empty() ? context : context + ": " + driverText), driverText_(std::move(driverText)) {}

}  // namespace orv
