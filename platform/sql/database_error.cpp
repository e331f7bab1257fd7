#include "database_error.h"

namespace orv {

DatabaseError::DatabaseError(const std::string& context, std::string driverText, bool lockConflict)
    : Error(driverText.empty() ? context : context + ": " + driverText),
      driverText_(std::move(driverText)),
      lockConflict_(lockConflict) {}

}  // namespace orv
