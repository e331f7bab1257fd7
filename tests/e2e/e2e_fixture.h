// The whole program under Wine against a database of its own: a program
// folder as an installation has it, the table MODELO, runs of the program,
// and what a user sees of them (through the window robot).
//
// Helpers throw std::runtime_error when what they wait for never comes (the
// time-outs are safety nets only); the test then fails, and the fixture's
// members kill whatever is still running.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/texts.h"
#include "support/firebird_db.h"
#include "support/robot.h"
#include "support/wine_process.h"

namespace orv::e2e {

using test::Hwnd;
using test::MessageBoxInfo;
using test::Window;
using Row = test::FirebirdDb::Row;

// How long anything may take before a test gives up on it.
inline constexpr std::chrono::seconds kSafety{30};

// What the definitions files beside the program hold.
struct Definitions {
    bool connectionsFile = true;
    std::string section = "OrvandelConnection";
    std::string database;  // empty: the test's database, named by a DOS path
    bool credentials = true;  // User_Name and Password lines
    std::string password;     // empty: the server's password
    std::vector<std::string> extraLines;
    bool driversFile = true;
    std::string driverSection = "Interbase";
    std::string libraryName = "dbexpint.dll";
    std::string vendorLib = "gds32.dll";
};

// A Windows build of the program: its folder, and its executable's file name
// there (the package's exe).
struct Build {
    std::string dir;
    std::string exeFile;
};
// The build of the package made by default, and that of the sample package.
Build defaultBuild();
Build sampleBuild();

// A folder holding the program (from a build, under `exeName`) and its driver library.
class ProgramFolder {
public:
    ProgramFolder(const test::TestDir& dir, const std::string& folder, const std::string& exeName,
                  const Build& build = defaultBuild());

    const std::string& path() const { return path_; }
    const std::string& exe() const { return exe_; }
    const std::string& exeName() const { return exeName_; }
    // Writes dbxconnections.ini and dbxdrivers.ini (or removes them), CRLF lines.
    void write(const Definitions& definitions) const;

private:
    std::string path_;
    std::string exe_;
    std::string exeName_;
};

// One start of the program in its folder; killed with the object if still running.
class ProgramRun {
public:
    explicit ProgramRun(const ProgramFolder& folder, const std::vector<std::string>& args = {});

    pid_t pid() const { return process_.pid(); }
    const std::string& exeName() const { return exeName_; }
    bool running() { return process_.running(); }
    // How it ended, for messages ("still running" while it runs).
    std::string endText();
    // Waits for the end; throws (after killing it) when it does not come.
    test::ExitStatus finish();
    // Freezes and thaws the whole process (its windows stay, nothing runs).
    void freeze();
    void thaw();

private:
    std::string label_;
    std::string exeName_;
    test::WineProcess process_;
};

// An uncommitted UPDATE, in a transaction and attachment of its own: other
// statements that touch the same rows wait (or fail) until release().
class RowLock {
public:
    RowLock(const test::FirebirdDb& db, const std::string& update);
    ~RowLock();
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    void release();  // rolls the update back

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// A leftover process: sleeper.exe copied under some name into some folder.
class Leftover {
public:
    Leftover(const test::TestDir& dir, const std::string& folder, const std::string& name);

    const std::string& path() const { return path_; }
    const std::string& windowsPid() const { return windowsPid_; }
    test::WineProcess& process() { return *process_; }

private:
    std::string path_;
    std::string windowsPid_;
    std::unique_ptr<test::WineProcess> process_;
};

// A model row of MODELO: EQUIP, CODIGO and a column the program never names.
struct ModelRow {
    std::string equip;
    int codigo;
    std::optional<std::string> obs;
};

class E2eTest : public test::WineTest {
protected:
    void SetUp() override;

    // CREATE TABLE MODELO and its rows.
    void createModelo(const std::vector<ModelRow>& rows);
    // Every row of MODELO (EQUIP, CODIGO, OBS), in a fixed order.
    std::vector<Row> modelo();
    static std::vector<Row> rowsOf(const std::vector<ModelRow>& rows);
    // The program in a fresh folder, with these definitions.
    ProgramFolder install(const Definitions& definitions = {}, const std::string& folder = "program",
                          const std::string& exeName = kExeName, const Build& build = defaultBuild());
    // The DOS path by which the program's definitions name the test's database.
    std::string databaseName() const;

    // The run's main window once shown.
    Window mainWindow(ProgramRun& run);
    // A message box of the run's program with that caption, once shown.
    MessageBoxInfo messageBox(ProgramRun& run, const std::string& caption);
    // A top-level window of the run's program; throws once the program has
    // ended without showing it.
    Window waitForWindow(ProgramRun& run, test::WindowQuery query, const std::string& what);
    void pressOk(const MessageBoxInfo& box);
    // What can be read of a window whose thread is busy: the robot stops at the
    // first control that needs the thread to answer (the memo); everything
    // before it (the window, the heading, Label1) is read by the system alone.
    Window readWhileBusy(Hwnd hwnd);
    // Once another attachment runs `sql` and waits (on a lock).
    void waitUntilWaiting(const std::string& sql);
    // Visible top-level windows of the program's process (by Windows pid).
    std::vector<Window> windowsOf(unsigned long windowsPid);

    // From now on every attachment to the database leaves the client's process id.
    void logAttachments();
    std::vector<std::string> attachedProcessIds();

    // A holder tool of rig/win-tools (mutex_holder, file_holder) once it says
    // "held"; it lets go when its stdin is closed, or when it is killed.
    std::unique_ptr<test::WineProcess> startHolder(const std::string& tool, const std::string& what);

    // "alive" or "gone" for each leftover, as the system counts them.
    std::vector<std::string> states(const std::vector<Leftover*>& leftovers);

    test::TestDir dir_;
    std::unique_ptr<test::FirebirdDb> db_;
    test::Robot robot_;
};

// Screen rectangle of a window centred on a screen of that size.
bool centredOn(const test::Rect& rect, int screenWidth, int screenHeight);

}  // namespace orv::e2e
