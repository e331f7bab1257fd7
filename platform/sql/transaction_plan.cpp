/*
 * Turns the asked time-out, the server's ability and the connection's lock mode into one plan.
 */
#include "transaction_options.h"

namespace orv {

TransactionPlan PlanTransaction(const TransactionOptions& asked, bool serverTakesLockTimeout, bool waitsOnLocks) {
    using Bound = TransactionPlan::Bound;
    // Tested first, so that kNoWait (-1) never passes for a number of seconds below.
    if (!waitsOnLocks || asked.lockTimeoutSeconds == TransactionOptions::kNoWait)
        return {Bound::NoWait, asked, 0};
    if (asked.lockTimeoutSeconds == 0) return {Bound::Unbounded, asked, 0};
    if (serverTakesLockTimeout) return {Bound::ServerTimeOut, asked, 0};
    TransactionOptions eachTry = asked;
    eachTry.lockTimeoutSeconds = TransactionOptions::kNoWait;
    // Asked 30: each try carries -1, tries last 30 s.
    return {Bound::Retry, eachTry, asked.lockTimeoutSeconds};
}

}  // namespace orv
