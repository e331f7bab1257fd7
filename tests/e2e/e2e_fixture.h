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
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/server_waits.h"
#include "e2e/texts.h"
#include "support/firebird_db.h"
#include "support/firebird_server.h"
#include "support/robot.h"
#include "support/run_log_blocks.h"
#include "support/wine_process.h"
#include "support/wine_registry.h"

namespace orv::e2e {

using test::Hwnd;
using test::MessageBoxInfo;
using test::Window;
using Row = test::FirebirdDb::Row;

// How long anything may take before a test gives up on it.
inline constexpr std::chrono::seconds kSafety{30};

// The program's bound on a wait for somebody else's lock, and how much
// later than the bound a run that gave up shows its box: its start, its
// timer's second and its report's pause, on a loaded machine.
inline constexpr std::chrono::seconds kLockBound{ORV_LOCK_WAIT_SECONDS};
inline constexpr std::chrono::seconds kBoundSlack{8};

// What the definitions files beside the program hold.
struct Definitions {
    bool definitionsFile = true;
    std::string section = "OrvandelConnection";
    std::string database;  // empty: the test's database, named by a DOS path
    bool credentials = true;  // User_Name and Password lines
    std::string password;     // empty: the server's password
    std::vector<std::string> extraLines;
    bool driversFile = true;
    std::string driverSection = "Interbase";
    std::string libraryName = "dbexpint.dll";
    std::string entryPoint = "getSQLDriverINTERBASE";
    std::string vendorLib = "gds32.dll";
};

// A Windows build of the program: its folder, and its executable's file name
// there (the package's exe).
struct Build {
    std::string dir;
    std::string exeFile;
};
// The build under test (the default package's, unless ORV_WINDOWS_BUILD_DIR
// names another), and that of the sample package.
Build defaultBuild();
Build sampleBuild();
// A package's build, its program named by its package.
Build buildOf(const test::BuiltPackage& package);
// A sample file that ships in the folder named by the package under test.
std::string shippedSample(const std::string& relative);

// Model i of the package under test; an empty one past its models (a
// package too small for the tests fails E2eTest::SetUp first).
const test::PackageModel& model(std::size_t i);
// Its last model, and how many it has.
const test::PackageModel& lastModel();
long modelCount();
// A code that none of the package's models has.
int otherCode();

// A folder holding the program (from a build, under `exeName`), as it ships:
// its driver built in, no driver library beside it.
class ProgramFolder {
public:
    ProgramFolder(const test::TestDir& dir, const std::string& folder, const std::string& exeName,
                  const Build& build = defaultBuild());
    // A folder that holds the program already (unpacked there, say).
    ProgramFolder(const std::string& path, const std::string& exeName);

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
    // `seat`: another workstation's (empty: the test's own);
    // `startFolder`: the current folder it starts in (empty: its own folder).
    explicit ProgramRun(const ProgramFolder& folder, const std::vector<std::string>& args = {},
                        const test::WineSeat& seat = {}, const std::string& startFolder = {});

    pid_t pid() const { return process_.pid(); }
    const std::string& exeName() const { return exeName_; }
    const test::WineSeat& seat() const { return seat_; }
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
    test::WineSeat seat_;
    test::WineProcess process_;
};

// A start of the program whose Wine loads a library as `entry` says, in the
// syntax of WINEDLLOVERRIDES: "psapi=" refuses PSAPI, "psapi=n,b" takes a
// library of that name found elsewhere before Wine's own.
std::unique_ptr<ProgramRun> startOverriding(const ProgramFolder& folder, const std::string& entry);

// An uncommitted UPDATE, in a transaction and attachment of its own: other
// statements that touch the same rows wait (or fail) until release(). A run
// reserves MODELO, so an update of MODELO holds the run at its start. With
// `reservedTable` the transaction also reserves that table for protected
// writing from its start (`update` may then be empty), as a run does.
class RowLock {
public:
    RowLock(const test::FirebirdDb& db, const std::string& update, const std::string& reservedTable = {});
    // Rolls back if still held; a lock whose server was lost just goes.
    ~RowLock();
    RowLock(const RowLock&) = delete;
    RowLock& operator=(const RowLock&) = delete;

    void release();  // rolls the update back

private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

// A leftover process: sleeper.exe copied under some name into some folder,
// running on the test's own seat or on `seat` (another workstation's).
class Leftover {
public:
    Leftover(const test::TestDir& dir, const std::string& folder, const std::string& name,
             const test::WineSeat& seat = {});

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

    // The tests run against a package of this many models or more: they
    // hold up, refuse or check its first and its second.
    std::size_t modelsNeeded_ = 2;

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

    // The run's main window once shown. These three look on the run's own
    // seat (another workstation's when it has one).
    Window mainWindow(ProgramRun& run);
    // A message box of the run's program with that caption, once shown.
    MessageBoxInfo messageBox(ProgramRun& run, const std::string& caption,
                              std::chrono::seconds limit = kSafety);
    // A top-level window of the run's program; throws once the program has
    // ended without showing it, or after `limit`.
    Window waitForWindow(ProgramRun& run, test::WindowQuery query, const std::string& what,
                         std::chrono::seconds limit = kSafety);
    void pressOk(const MessageBoxInfo& box);
    // The run's box with that caption: its text checked, OK pressed, and how
    // the program then ended.
    test::ExitStatus finishAtBox(ProgramRun& run, const std::string& caption, const std::string& text);
    // The run's box with that caption, which must come once the lock bound
    // has passed since `started` (taken before the run was started), and at
    // most kBoundSlack later; how long it took is printed and recorded.
    MessageBoxInfo boxAtTheLockBound(ProgramRun& run, const std::string& caption,
                                     std::chrono::steady_clock::time_point started);
    // The same for a new start of the program.
    test::ExitStatus runToBox(const ProgramFolder& folder, const std::string& caption, const std::string& text,
                              const std::vector<std::string>& args = {}, const std::string& startFolder = {});
    // What can be read of a window whose thread is busy: the robot stops at the
    // first control that needs the thread to answer (the memo); everything
    // before it (the window, the heading, Label1) is read by the system alone.
    Window readWhileBusy(Hwnd hwnd);
    // The same through the robot of another workstation.
    static Window readWhileBusy(const test::Robot& robot, Hwnd hwnd);
    // Asks the run's window (WM_NULL) every 250 ms, aside, from now until it
    // shows `until` (the text its report sets before its one second's pause).
    std::future<test::Answers> watchAnswers(Hwnd form, const std::string& until, std::chrono::seconds length);
    // Every answer came within a second, none was missing, the watch lasted
    // until the report, and at least `atLeast` answers were asked for.
    static ::testing::AssertionResult answeredThroughout(const test::Answers& answers, long atLeast);
    // No message box of the run's program is up.
    ::testing::AssertionResult noBox(ProgramRun& run);
    // Once the run has begun: Label1 says so (read without the program's
    // thread, which may be held up).
    void waitUntilRunning(Hwnd form);
    static void waitUntilRunning(const test::Robot& robot, Hwnd form);
    // Makes the run's INSERTs wait inside the server for as long as the lock
    // returned is held: a trigger on MODELO (which must exist) changes the
    // one row of a table GATE, and the lock holds that row. Unlike a lock on
    // MODELO, which a run meets at its start, where no statement shows, the
    // INSERT waiting shows to waitUntilWaiting(kFirstInsert).
    std::unique_ptr<RowLock> holdInserts();
    // Once another attachment runs `sql` and waits (on a lock).
    void waitUntilWaiting(const std::string& sql);
    // Visible top-level windows of the program's process (by Windows pid).
    std::vector<Window> windowsOf(unsigned long windowsPid);
    // The update window's owner is the program's hidden application window,
    // which bears the title.
    void expectOwnedByApplication(const ProgramFolder& folder, const Window& form, const std::string& title);

    // From now on every program started writes its run log into the test's
    // folder (TEMP); runLog() reads it.
    void keepRunLog();
    std::vector<test::LogBlock> runLog() const;
    std::string runLogText() const;

    // From now on every attachment to the database leaves the client's process id.
    void logAttachments();
    std::vector<std::string> attachedProcessIds();

    // A holder tool of rig/win-tools (mutex_holder, file_holder,
    // window_refuser) once it says "held"; it lets go when its stdin is
    // closed, or when it is killed.
    std::unique_ptr<test::WineProcess> startHolder(const std::string& tool, const std::vector<std::string>& args);

    // "alive" or "gone" for each leftover, as the system counts them.
    std::vector<std::string> states(const std::vector<Leftover*>& leftovers);

    // From now on the test's database (`file`) is on a Firebird server of the
    // test's own (server_), which may be killed or frozen; the database goes
    // before its server.
    void useOwnServer(const std::string& file = "test.fdb");

    test::TestDir dir_;
    std::unique_ptr<test::FirebirdServer> server_;
    std::unique_ptr<test::FirebirdDb> db_;
    test::Robot robot_;
    std::unique_ptr<test::ScopedWineUserEnvironment> temp_;
};

// Libraries and archives of the builds that tests put into a site's folders.
// This program's own driver library, the tests' library of another interface
// under the same name (it records its loads and calls in "<its path>.calls"),
// the rig's client library placeholder found only where it is put, and the
// archive a site unpacks.
std::string ownDriverLibrary();
std::string foreignDriverLibrary();
std::string placedClientLibrary();
std::string releaseArchive();

// `others` with the package's models as a run registers them.
std::vector<ModelRow> registeredBeside(std::vector<ModelRow> others);
// A row of each of the package's models, with another code and `obs`.
std::vector<ModelRow> modelsChanged(const std::optional<std::string>& obs);
// SELECT COUNT(*) of the rows of MODELO that hold the model as the run registers it.
std::string countOf(const test::PackageModel& model);
// A statement of the program as the server's monitoring tables show it: the
// attachment's character set is NONE, so each byte of its Windows-1252 text
// beyond ASCII (a model's accent) comes back as "?".
std::string asMonitored(std::string sql);

// Label1, Memo1 and ProgressBar1 of a dumped update window after the run's
// report: `text` in the label and appended to the memo, the bar shown at
// `position` of one step per model.
void expectReport(const Window& form, const std::string& text, long position);

// Screen rectangle of a window centred on a screen of that size.
bool centredOn(const test::Rect& rect, int screenWidth, int screenHeight);

}  // namespace orv::e2e
