#include "database_error.h"

namespace orv {

DatabaseError::DatabaseError(const std::string& context, const std::string& driverText, bool lockConflict)
    : Error(driverText.empty() ? context : context + ": " + driverText), lockConflict_(lockConflict) {}

}  // namespace orv
