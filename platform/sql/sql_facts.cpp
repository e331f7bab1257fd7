/*
 * Forwards facts to a single process-wide function pointer; setting a new one replaces the old.
 */
#include "sql_facts.h"

namespace orv {

namespace {
SqlListener listener = nullptr;
}  // namespace

void ListenToSql(SqlListener newListener) noexcept { listener = newListener; }

void TellSql(const SqlFact& fact) noexcept {
    if (listener) listener(fact);
}

}  // namespace orv
