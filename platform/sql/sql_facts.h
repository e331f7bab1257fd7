// What the connection components tell of their work, for a record of the
// run: facts only, told to one listener, which words them (the program's run
// log). While none listens nothing is told. Every text is the program's own
// (its files, names, statements, its words of a failure) but the driver's
// text of a failure.
#pragma once
#include <string_view>

namespace orv {

struct SqlFact {
    enum class Kind : unsigned char {
        DefinitionsFile,  // text: the definitions file about to be read; flag: named by the per-user setting
        DriversFile,      // likewise, the drivers file
        Driver,           // text: the driver's name
        OwnDriver,        // text: the driver library; detail: its entry point
        BuiltInDriver,    // text: the library looked at instead; detail: the entry point asked for;
                          // flag: that file exists (it is not this program's driver)
        ClientLibrary,    // text: its name
        Database,         // text: as the definitions name it
        Secret,           // text: a value of the definitions that must never be shown (the password, Custom String)
        Server,           // text: its version; empty when it told none
        Started,          // a transaction
        NotStarted,       // detail: why; number: how much of its end is the driver's text, from outside
                          // (database_error.h), the program's own words before it
        Committed,
        NotCommitted,     // detail, number: likewise
        RolledBack,
        NotRolledBack,    // detail, number: likewise
        Executed,         // text: the statement; number: the rows it changed
        NotExecuted,      // text: the statement; detail, number: likewise
        WaitBoundByServer,   // number: the seconds a lock is waited for, the server's lock time-out
        WaitBoundByRetries,  // number: the seconds tries go on, none waiting
        NoWait,              // nothing waits for a lock
        UnboundedWait,       // a lock is waited for as long as it is held
        TriedAgain,          // number: which try this is (2 and on); another transaction held a lock
        // A call the server did not answer within the bound of its wait (number:
        // in seconds), given up: the connection is left as it is from then on.
        UnansweredStart,      // the start of a transaction
        UnansweredStatement,  // text: the statement
        UnansweredCommit,
        UnansweredRollback,
        UnansweredDetach,
    };

    Kind kind;
    std::string_view text = {};
    std::string_view detail = {};
    long number = 0;
    bool flag = false;
};

using SqlListener = void (*)(const SqlFact& fact) noexcept;

// The one listener of the process; null (as at start) for none.
void ListenToSql(SqlListener listener) noexcept;

// For the components: tells the listener, if any.
void TellSql(const SqlFact& fact) noexcept;

}  // namespace orv
