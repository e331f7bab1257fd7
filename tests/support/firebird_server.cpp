/*
 * Lays out a private root folder for a Firebird server, makes its security database with isql
 * while no server runs on it, then starts the server and polls its port until a connection is
 * accepted. The constructor fixes the order: the port is chosen first because makeRoot writes it
 * into firebird.conf, and start needs both. Folder, root and port outlive kill, so start can bring
 * the server back on the same files. Both child programs run in an environment that points at the
 * root and write to logs in the folder, which the exceptions quote.
 */
#include "support/file_bytes.h"
#include "support/firebird_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/firebird_db.h"

namespace orv::test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Debian's Firebird 3: the server program, its own root and the script that
// lays out a security database.
const char kServerProgram[] = "/usr/sbin/firebird";
const char kSystemRoot[] = "/usr/lib/x86_64-linux-gnu/firebird/3.0";
const char kSecuritySql[] = "/usr/share/firebird/3.0/security.sql";
const char kIsql[] = "isql-fb";

// Bounds the wait in start for the port to accept a connection; when it runs out, the child is
// killed and start throws.
constexpr std::chrono::seconds kStartLimit{20};
// isql lays out a security database in well under a second.
constexpr std::chrono::seconds kSecurityLimit{60};

// Gives an SQL string literal, doubling each quote inside: o'k becomes 'o''k'. Paths and the
// password go through here, as a bare quote in one would end its literal early and break the
// script.
std::string sqlQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// A port of the loopback address that nobody listens on right now.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    // The braces leave sin_port at 0, which asks bind for a port of the kernel's choosing;
    // getsockname then reads back which one it gave.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
    close(fd);
    if (!ok) throw std::runtime_error(std::string("cannot find a free port: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

// Tells whether a TCP connection to the loopback port succeeds. Nothing is sent, so it shows a
// listener and not a working login. Failing to get a socket also counts as no answer, and start
// just tries again.
bool answers(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// This process's environment with the root's variables in place of any it has.
std::vector<std::string> environmentFor(const std::string& root) {
    std::vector<std::string> environment = withVariable(currentEnvironment(), "FIREBIRD", root);
    environment = withVariable(environment, "FIREBIRD_LOCK", root + "/lock");
    return withVariable(environment, "FIREBIRD_TMP", root + "/tmp");
}

// `argv` with that environment, stdout and stderr added to `output`.
Launch launchIn(const std::string& root, std::vector<std::string> argv, const std::string& output) {
    Launch launch;
    launch.argv = std::move(argv);
    launch.environment = environmentFor(root);
    launch.stdoutPath = output;
    launch.stderrToStdout = true;
    // Appending keeps what an earlier run wrote when start is called again after kill.
    launch.append = true;
    return launch;
}

}  // namespace

FirebirdServer::FirebirdServer() {
    std::string pattern = (fs::temp_directory_path() / "orv-fbserver-XXXXXX").string();
    // mkdtemp replaces the X's in place, so afterwards pattern holds the name of the folder it
    // made.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    folder_ = pattern;
    root_ = folder_ + "/root";
    // A constructor that throws gets no destructor call, so a failed setup has to remove the
    // folder here.
    try {
        port_ = freePort();
        makeRoot();
        start();
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        throw;
    }
}

FirebirdServer::~FirebirdServer() {
    // The server goes first, so that it is not still writing into the folder while that is being
    // removed.
    kill();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string FirebirdServer::address() const { return firebirdHost() + "/" + std::to_string(port_); }

void FirebirdServer::makeRoot() {
    fs::create_directories(root_ + "/intl");
    fs::create_directories(root_ + "/lock");
    fs::create_directories(root_ + "/tmp");
    const fs::path system = kSystemRoot;
    for (const char* shared : {"plugins", "lib", "firebird.msg", "plugins.conf"})
        fs::create_symlink(system / shared, fs::path(root_) / shared);
    fs::copy_file(system / "intl/libfbintl.so", root_ + "/intl/libfbintl.so");
    // canonical follows the links in the system's path, so the new link names the final file; it
    // throws when that file does not exist.
    fs::create_symlink(fs::canonical(system / "intl/fbintl.conf"), root_ + "/intl/fbintl.conf");
    const std::string security = root_ + "/security3.fdb";
    writeBytes(root_ + "/firebird.conf", "RemoteServicePort = " + std::to_string(port_) +
                                            "\nRemoteBindAddress = localhost\nSecurityDatabase = " + security + "\n");
    writeBytes(root_ + "/databases.conf", "");

    // With no server on this root, isql opens the security database embedded.
    const std::string script = folder_ + "/security.sql";
    // Created empty first, so that the permissions are narrowed before the real content is
    // written.
    writeBytes(script, "");
    fs::permissions(script, fs::perms::owner_read | fs::perms::owner_write);  // it will hold the password
    writeBytes(script, "create database " + sqlQuoted(security) + ";\ncommit;\ninput " + sqlQuoted(kSecuritySql) +
                          ";\ncommit;\ncreate or alter user SYSDBA password " + sqlQuoted(firebirdPassword()) +
                          ";\ncommit;\n");
    const std::string log = folder_ + "/security.log";
    ChildProcess isql(launchIn(root_, {kIsql, "-q", "-bail", "-user", kFirebirdUser, "-i", script}, log));
    const std::optional<ExitStatus> status = isql.waitFor(kSecurityLimit);
    if (!status) isql.kill();
    // Removed before the checks below can throw, so a failed setup does not leave it behind
    // either.
    fs::remove(script);  // it holds the password
    const std::string said = test::readBytes(log);
    // Exit code 0 is not enough: isql must also have been silent, so anything in the log counts as
    // a failure and becomes the message.
    if (!status || !endedWith(*status, 0) || !said.empty())
        throw std::runtime_error("cannot make the security database of the test's own server: " + said);
}

void FirebirdServer::start() {
    // A call while the server runs changes nothing; after kill there is no child, and a new one is
    // made.
    if (running()) return;
    const std::string log = folder_ + "/firebird.log";
    server_ = std::make_unique<ChildProcess>(launchIn(root_, {kServerProgram}, log));
    const auto deadline = Clock::now() + kStartLimit;
    while (!answers(port_)) {
        // Looked at in each round, so a server that dies early is reported at once with its log
        // instead of after the whole limit.
        if (!running()) throw std::runtime_error("the test's own Firebird server ended at start: " + test::readBytes(log));
        if (Clock::now() >= deadline) {
            // Ends the child before throwing, so the caller is not left with a server that runs
            // but does not answer.
            kill();
            throw std::runtime_error("the test's own Firebird server does not answer on port " +
                                     std::to_string(port_) + ": " + test::readBytes(log));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// False before the first start and after kill, when there is no child to ask.
bool FirebirdServer::running() { return server_ && server_->running(); }

void FirebirdServer::freeze() {
    if (running()) server_->freeze();
}

void FirebirdServer::thaw() {
    if (running()) server_->thaw();
}

// Destroying the ChildProcess ends the server; without one this does nothing, so the destructor
// may call it at any point.
void FirebirdServer::kill() { server_.reset(); }

}  // namespace orv::test
