#include "sql_transaction.h"

#include "platform/log/run_log.h"
#include "platform/os/clock.h"
#include "platform/sql/database_error.h"

namespace orv {

namespace {

// Between tries: the other transaction gets time to end, and a run of 30 s
// notes some 30 tries at most.
constexpr unsigned long kPauseBetweenTries = 1000;

void noteBound(const TransactionPlan& plan) {
    using Bound = TransactionPlan::Bound;
    switch (plan.bound) {
    case Bound::ServerTimeOut:
        runlog::Note("Espera por bloqueios",
                     {"até ", runlog::Number(plan.eachTry.lockTimeoutSeconds), " s (lock time-out do servidor)"});
        break;
    case Bound::Retry:
        runlog::Note("Espera por bloqueios", {"sem esperar; a transação é tentada de novo por até ",
                                              runlog::Number(plan.retrySeconds),
                                              " s (o servidor não tem lock time-out)"});
        break;
    case Bound::NoWait:
        runlog::Note("Espera por bloqueios", "nenhuma");
        break;
    case Bound::Unbounded:
        runlog::Note("Espera por bloqueios", "sem limite");
        break;
    }
}

}  // namespace

TransactionTries::TransactionTries(const TSQLConnection& connection, const TransactionOptions& asked)
    : plan_(PlanTransaction(asked, connection.Server().takesLockTimeout, connection.WaitsOnLocks())),
      started_(tickMilliseconds()) {
    noteBound(plan_);
}

bool TransactionTries::again(const std::exception& failure) {
    const auto* refused = dynamic_cast<const DatabaseError*>(&failure);
    if (plan_.bound != TransactionPlan::Bound::Retry || !refused || !refused->lockConflict()) return false;
    const unsigned long limit = static_cast<unsigned long>(plan_.retrySeconds) * 1000UL;
    if (tickMilliseconds() - started_ + kPauseBetweenTries > limit) return false;
    pauseMilliseconds(kPauseBetweenTries);
    ++tries_;
    runlog::Note("Transação", {"tentada de novo (", runlog::Number(tries_), "ª vez): outra tinha um bloqueio"});
    return true;
}

}  // namespace orv
