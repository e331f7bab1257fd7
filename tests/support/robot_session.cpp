/*
 * Keeps one robot process running per combination of program, prefix and display, and sends it
 * commands through its standard input. A command is one line of words; the answer is whatever the
 * robot prints up to a line that starts with the end marker and carries the exit code. One mutex
 * covers the table of processes and the whole exchange, so commands run one after another, even
 * for different seats. A robot that ended or overran its limit is dropped, and the next command
 * starts a new one.
 */
#include "support/robot_session.h"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "rig/robot/text_codec.h"
#include "support/child_process.h"

namespace orv::test {

namespace {

// The space belongs to the marker. sizeof also counts the terminating zero, hence the "- 1" where
// its length is needed.
const char kEnd[] = "end ";

Launch sessionLaunch(const std::string& exe, const WineSeat& seat, const std::string& errPath) {
    Launch launch;
    launch.argv = {"wine", exe, "session"};
    launch.environment = seatEnvironment(seat);
    launch.stdinPipe = true;
    launch.stdoutPipe = true;
    // Errors go to a file, so they need no reading during a command and can still be read once the
    // robot has ended.
    launch.stderrPath = errPath;
    return launch;
}

std::string commandText(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        // An empty word would vanish between the spaces, and a line end would begin a second
        // command, whose answer would then be taken for that of the next call.
        if (arg.empty() || arg.find_first_of(" \n") != std::string::npos)
            throw std::invalid_argument("a robot command word that is empty or holds a space or line end: " + arg);
        text += (text.empty() ? "" : " ") + arg;
    }
    return text;
}

// Where the end record begins in what the robot said, or npos.
std::size_t endRecord(const std::string& said) {
    // The marker counts at the start of a line alone. In "a\nend code=0\n" the result is 2, just
    // past the line end, so the output before it keeps its own.
    if (said.rfind(kEnd, 0) == 0) return 0;
    const std::size_t at = said.find(std::string("\n") + kEnd);
    return at == std::string::npos ? at : at + 1;
}

class Session {
public:
    Session(const std::string& exe, const WineSeat& seat)
        : err_(".err"), process_(sessionLaunch(exe, seat, err_.path())) {}

    bool running() { return process_.running(); }
    // The command's result; `lost` once the robot can take no more.
    ProgramResult command(const std::vector<std::string>& args, std::chrono::milliseconds limit, bool& lost) {
        const std::string text = commandText(args);
        ProgramResult result;
        if (!process_.writeStdin(text + "\n")) return ended(result, lost);
        const auto deadline = ChildProcess::Clock::now() + limit;
        std::size_t end;
        // Waits for the line end too: with just "end co" received, the exit code would be cut
        // short.
        while ((end = endRecord(said_)) == std::string::npos || said_.find('\n', end) == std::string::npos) {
            switch (process_.readStdout(said_, deadline)) {
            case ChildProcess::Read::Some:
                break;
            case ChildProcess::Read::TimedOut:
                // A late answer would be read as the reply to the next command, so the process is
                // given up.
                process_.kill();
                lost = true;
                result.err = "robot " + args.front() + " was killed after its time limit\n";
                return result;
            case ChildProcess::Read::Ended:
                return ended(result, lost);
            }
        }
        const std::size_t lineEnd = said_.find('\n', end);
        result.out = said_.substr(0, end);
        // From "end code=2 why=x" this leaves "code=2 why=x".
        const std::string record = said_.substr(end + sizeof kEnd - 1, lineEnd - end - (sizeof kEnd - 1));
        said_.erase(0, lineEnd + 1);
        for (std::size_t at = 0; at < record.size();) {
            std::size_t space = record.find(' ', at);
            if (space == std::string::npos) space = record.size();
            const std::string field = record.substr(at, space - at);
            if (field.rfind("code=", 0) == 0) result.exitCode = std::stoi(field.substr(5));
            if (field.rfind("why=", 0) == 0) result.err = robot::unescapeBytes(field.substr(4)) + "\n";
            at = space + 1;
        }
        return result;
    }

private:
    ProgramResult& ended(ProgramResult& result, bool& lost) {
        // Gives the process a moment to finish, so that its last error text is in the file.
        process_.waitFor(std::chrono::seconds(1));
        lost = true;
        result.err = "the robot ended: " + err_.read();
        return result;
    }

    // Must stay declared before process_: members are built in this order, and the process needs
    // the file's path.
    TempFile err_;
    ChildProcess process_;
    std::string said_;
};

std::mutex sessionsMutex;

// The seat's robot, started when none runs; sessionsMutex held.
std::unique_ptr<Session>& sessionOf(const std::string& exe, const WineSeat& seat) {
    static std::map<std::string, std::unique_ptr<Session>> sessions;
    // A reference to the map's own slot, so resetting it in robotCommand empties the entry and the
    // next call starts a new robot.
    std::unique_ptr<Session>& session = sessions[exe + "\n" + seat.prefix + "\n" + seat.display];
    if (session && !session->running()) session.reset();
    if (!session) session = std::make_unique<Session>(exe, seat);
    return session;
}

}  // namespace

void startRobot(const std::string& exe, const WineSeat& seat) {
    const std::lock_guard<std::mutex> lock(sessionsMutex);
    sessionOf(exe, seat);
}

ProgramResult robotCommand(const std::string& exe, const WineSeat& seat, const std::vector<std::string>& args,
                           std::chrono::milliseconds limit) {
    const std::lock_guard<std::mutex> lock(sessionsMutex);
    std::unique_ptr<Session>& session = sessionOf(exe, seat);
    bool lost = false;
    ProgramResult result = session->command(args, limit, lost);
    // Done after the result is complete, since the result was read through the session.
    if (lost) session.reset();
    return result;
}

}  // namespace orv::test
