// A Firebird server of one test's own, for what the shared test server must
// never go through: being killed in the middle of a run, and started again.
//
// It runs the system's server program from a root folder of its own in the
// test's temp folder: links to the system's plugins, libraries and message
// file, a copy of the character sets' library (a link to it leaves WIN1252
// uninstalled), its own security database made with the embedded engine, its
// own lock and temporary folders, and a free port on the loopback address.
// SYSDBA's password is the test server's (ORV_FB_PASSWORD); clients reach it
// at ORV_FB_HOST (default 127.0.0.1) and its port.
#pragma once
#include <memory>
#include <string>

namespace orv::test {

class ChildProcess;

class FirebirdServer {
public:
    // Sets the root up and starts the server; throws std::runtime_error
    // (with what the server or isql said) when it does not come up.
    FirebirdServer();
    // Kills the server if it still runs and removes its folder.
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    int port() const noexcept { return port_; }
    // "host/port", for a connection string or test::FirebirdDb.
    std::string address() const;
    bool running();

    // SIGKILL, as a crash would end it: its clients lose their attachments.
    void kill();
    // SIGSTOP, as a hung server: it keeps its clients' connections (the
    // kernel still accepts them) and answers none of them until thawed or
    // killed. Thawed (SIGCONT), it goes on where it stopped.
    void freeze();
    void thaw();
    // Starts it again on the same root and port.
    void start();

private:
    void makeRoot();

    std::string folder_;
    std::string root_;
    int port_ = 0;
    std::unique_ptr<ChildProcess> server_;
};

}  // namespace orv::test
