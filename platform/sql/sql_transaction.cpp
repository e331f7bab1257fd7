/*
 * Settles how one piece of work waits for locks and whether a failed try gets another. The
 * constructor fixes the plan and the start time once, then tells the bound. RunInTransaction runs
 * each try with the plan's options and hands a failure to the retry decision, which either pauses
 * and agrees or lets the failure be thrown.
 */
#include "sql_transaction.h"

#include "platform/os/clock.h"
#include "platform/sql/database_error.h"
#include "platform/sql/sql_facts.h"

namespace orv {

namespace {

// Between tries: the other transaction gets time to end, and a run of 30 s
// notes some 30 tries at most.
constexpr unsigned long kPauseBetweenTries = 1000;

void tellBound(const TransactionPlan& plan) noexcept {
    using Bound = TransactionPlan::Bound;
    switch (plan.bound) {
    case Bound::ServerTimeOut:
        TellSql({SqlFact::Kind::WaitBoundByServer, {}, {}, plan.eachTry.lockTimeoutSeconds});
        break;
    case Bound::Retry:
        TellSql({SqlFact::Kind::WaitBoundByRetries, {}, {}, plan.retrySeconds});
        break;
    case Bound::NoWait:
        TellSql({SqlFact::Kind::NoWait});
        break;
    case Bound::Unbounded:
        TellSql({SqlFact::Kind::UnboundedWait});
        break;
    }
}

}  // namespace

TransactionTries::TransactionTries(const TSQLConnection& connection, const TransactionOptions& asked)
    : plan_(PlanTransaction(asked, connection.Server().takesLockTimeout, connection.WaitsOnLocks())),
      started_(tickMilliseconds()) {
    tellBound(plan_);
}

bool TransactionTries::again(const std::exception& failure) {
    const auto* refused = dynamic_cast<const DatabaseError*>(&failure);
    if (plan_.bound != TransactionPlan::Bound::Retry || !refused || !refused->lockConflict()) return false;
    const unsigned long limit = static_cast<unsigned long>(plan_.retrySeconds) * 1000UL;
    // The coming pause counts too: with a 30 s limit, a failure at 29000 ms gets another try, one
    // at 29001 ms does not.
    if (tickMilliseconds() - started_ + kPauseBetweenTries > limit) return false;
    pauseMilliseconds(kPauseBetweenTries);
    ++tries_;
    TellSql({SqlFact::Kind::TriedAgain, {}, {}, tries_});
    return true;
}

}  // namespace orv
