// A fresh Firebird database for one test: created in a temp folder of its own,
// reached through the test server (the rig's, see firebirdServerPrefix),
// another server, or the embedded engine, dropped together with its folder at
// the end.
#pragma once
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace orv::test {

enum class FirebirdMode { Server, Embedded };

inline void PrintTo(FirebirdMode mode, std::ostream* os) {
    *os << (mode == FirebirdMode::Server ? "Server" : "Embedded");
}

// The test server's administrator; the password comes from ORV_FB_PASSWORD
// (default "orvtest").
inline constexpr const char* kFirebirdUser = "SYSDBA";
std::string firebirdPassword();
// The test server as the rig's env.sh names it: ORV_FB_HOST (default
// 127.0.0.1) and ORV_FB_PORT (default 3050).
std::string firebirdHost();
std::string firebirdPort();
// "host/port:", how a connection string to the test server begins.
std::string firebirdServerPrefix();

class FirebirdDb {
public:
    using Row = std::vector<std::string>;

    // How a NULL value reads in rows().
    static inline const std::string kNull = "<NULL>";

    // Creates the database (SQL dialect 3, forced writes off) and stays attached
    // to it. Throws std::runtime_error with Firebird's text.
    explicit FirebirdDb(FirebirdMode mode = FirebirdMode::Server);
    // The same on the server at `serverAddress` ("host" or "host/port"), its
    // file at `file` inside the folder (sub-folders made as needed).
    explicit FirebirdDb(const std::string& serverAddress, const std::string& file = "test.fdb");
    // Drops the database (or, when others are still attached, detaches and
    // deletes the file) and removes the folder.
    ~FirebirdDb();
    FirebirdDb(const FirebirdDb&) = delete;
    FirebirdDb& operator=(const FirebirdDb&) = delete;

    FirebirdMode mode() const noexcept { return mode_; }
    const std::string& folder() const noexcept { return folder_; }
    const std::string& path() const noexcept { return path_; }  // absolute path of the file
    const std::string& serverAddress() const noexcept { return server_; }
    std::string serverConnectionString() const { return server_ + ":" + path_; }
    std::string embeddedConnectionString() const { return path_; }
    std::string connectionString() const;  // the form of its own mode

    // Attaches anew, giving up the attachment it had (one its server lost).
    void reconnect();

    // Runs each statement in a transaction of its own, committed at once.
    // Does not wait on locks: a row locked elsewhere fails the statement.
    void execute(const std::string& sql);
    void execute(std::initializer_list<std::string> statements);

    // All rows of a query, each value as text: CHAR without its padding,
    // numbers with their scale, dates as YYYY-MM-DD[ HH:MM:SS], NULL as kNull.
    // Reads committed data only, without waiting.
    std::vector<Row> rows(const std::string& select);
    // The single value of a query that gives one row with one column.
    std::string value(const std::string& select);

private:
    struct Attachment;

    void attach(bool create);

    FirebirdMode mode_;
    std::string server_;
    std::string folder_;
    std::string path_;
    std::unique_ptr<Attachment> attachment_;
};

}  // namespace orv::test
