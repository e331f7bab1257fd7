/*
 * Sets a Windows program up in a folder of its own, runs it under Wine, watches and clicks its
 * windows through a robot, and compares the MODELO table in Firebird with what a test expects.
 * SetUp() makes the database first. A test then fills MODELO, calls install() to copy the program
 * and write its two ini files, starts a ProgramRun, waits for a box or form, and ends with
 * finish() and modelo(). The fixture's helpers share its folder, robot and database, so changes to
 * the database or the environment belong before the run starts. Helpers that wait throw when their
 * time is up instead of returning an empty result.
 */
#include "e2e/e2e_fixture.h"

#include "orv_version.h"

#include <ibase.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/firebird_api.h"

namespace orv::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr auto kPoll = 50ms;

// Ends every line in CR LF, the last one too, so a file of two lines holds two line ends.
void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    test::writeBytes(path, text);
}

// Gives the handle in hexadecimal for the robot's command line, so 4660 becomes 0x1234. Even a
// 64-bit handle needs only 19 characters with its prefix and end mark.
std::string hwndText(Hwnd hwnd) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(hwnd));
    return text;
}

// Keeps an absent value apart from an empty one: no value gives a bare NULL, an empty string gives
// ''. Quotes inside the text are doubled, so D'OR becomes 'D''OR'.
std::string sqlLiteral(const std::optional<std::string>& text) {
    if (!text) return "NULL";
    std::string out = "'";
    for (char c : *text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// --- ProgramFolder ---

Build defaultBuild() { return {test::windowsBuildDir(), kExeName}; }

Build sampleBuild() { return {test::sampleWindowsBuildDir(), sample::kExeName}; }

Build buildOf(const test::BuiltPackage& package) { return {package.buildDir, package.exeFile}; }

std::string shippedSample(const std::string& relative) {
    return test::windowsBuildDir() + "/ship/" + testedPackage().exe + "/" + relative;
}

// An index past the end gives a blank model instead of reading outside the array. Test files call
// this while building their constant tables, before SetUp() has had a chance to refuse a package
// with too few models. The blank is a local static, so it exists by the time such an early call
// returns it.
const test::PackageModel& model(std::size_t i) {
    static const test::PackageModel none;
    return i < kModels.size() ? kModels[i] : none;
}

const test::PackageModel& lastModel() { return kModels.empty() ? model(0) : kModels.back(); }

long modelCount() { return static_cast<long>(kModels.size()); }

// Finds the smallest positive code that no model of the package uses: with codes 1, 2 and 4 taken
// it gives 3. Rows carrying it are therefore wrong for every model.
int otherCode() {
    int code = 1;
    while (std::any_of(kModels.begin(), kModels.end(), [&](const test::PackageModel& m) { return m.code == code; }))
        ++code;
    return code;
}

// Makes the folder before copying into it. The copy takes the name exeName, which may differ from
// the file name in the build.
ProgramFolder::ProgramFolder(const test::TestDir& dir, const std::string& folder, const std::string& exeName,
                             const Build& build)
    : path_(dir.makeDir(folder)), exeName_(exeName) {
    exe_ = dir.copyIn(build.dir + "/app/" + build.exeFile, folder + "/" + exeName);
}

// Takes a folder that already holds the program and copies nothing. A wrong path is reported here,
// not later as a run that failed to start.
ProgramFolder::ProgramFolder(const std::string& path, const std::string& exeName)
    : path_(path), exe_(path + "/" + exeName), exeName_(exeName) {
    if (!fs::exists(exe_)) throw std::runtime_error("no program at " + exe_);
}

// Writes the folder's state from scratch on each call, so the same folder can be written again
// with other definitions.
void ProgramFolder::write(const Definitions& definitions) const {
    const std::string definitionsFile = path_ + "/dbxconnections.ini";
    const std::string drivers = path_ + "/dbxdrivers.ini";
    // Both files go first, because a false definitionsFile or driversFile means that the file must
    // be absent, even if an earlier call wrote it.
    fs::remove(definitionsFile);
    fs::remove(drivers);
    if (definitions.definitionsFile) {
        // DriverName is fixed, while the section name in dbxdrivers.ini comes from driverSection.
        // Setting that to "Firebird" thus leaves the connection naming a driver section that does
        // not exist.
        std::vector<std::string> lines = {"[" + definitions.section + "]", "DriverName=Interbase",
                                          "Database=" + definitions.database};
        if (definitions.credentials) {
            lines.push_back("User_Name=SYSDBA");
            // An empty password stands for the server's real one, so a test that wants a refusal
            // has to give a wrong password that is not empty.
            lines.push_back("Password=" + (definitions.password.empty() ? test::firebirdPassword() : definitions.password));
        }
        // Extra lines come last but still belong to the connection's section, since no other
        // section header has been written after it.
        lines.insert(lines.end(), definitions.extraLines.begin(), definitions.extraLines.end());
        writeLines(definitionsFile, lines);
    }
    if (definitions.driversFile) {
        writeLines(drivers, {"[" + definitions.driverSection + "]", "LibraryName=" + definitions.libraryName,
                             "GetDriverFunc=" + definitions.entryPoint, "VendorLib=" + definitions.vendorLib});
    }
}

// --- ProgramRun ---

namespace {

// The serial rises with each call, so two runs of one folder keep separate output files, such as
// those ending in .1.out and .2.out.
test::WineOptions runOptions(const ProgramFolder& folder, const std::string& startFolder) {
    static int serial = 0;
    test::WineOptions options;
    options.workDir = startFolder.empty() ? folder.path() : startFolder;
    // Beside the folder, not in it: the program's folder holds only what an installation has.
    const std::string stem =
        (fs::path(folder.path()).parent_path() / (folder.exeName() + "." + std::to_string(++serial))).string();
    options.stdoutPath = stem + ".out";
    options.stderrPath = stem + ".err";
    return options;
}

}  // namespace

namespace {

// Takes the options by value and hands them back, so that the seat can be set inside the
// constructor's initialiser list.
test::WineOptions onSeat(test::WineOptions options, const test::WineSeat& seat) {
    options.seat = seat;
    return options;
}

}  // namespace

// The process starts in the initialiser list, so whatever the program reads at its start (ini
// files, environment, locks held by others) must be in place before a ProgramRun is constructed.
ProgramRun::ProgramRun(const ProgramFolder& folder, const std::vector<std::string>& args,
                       const test::WineSeat& seat, const std::string& startFolder)
    : label_(folder.exe()),
      exeName_(folder.exeName()),
      seat_(seat),
      process_(folder.exe(), args, onSeat(runOptions(folder, startFolder), seat)) {}

// A wait of zero only asks for the state, so this can be put in an error message without delaying
// it.
std::string ProgramRun::endText() {
    const std::optional<test::ExitStatus> status = process_.waitFor(0ms);
    return status ? test::describe(*status) : std::string("still running");
}

// A program that outlasts kSafety is killed before the throw, so that it does not run on into
// later tests.
test::ExitStatus ProgramRun::finish() {
    if (const std::optional<test::ExitStatus> status = process_.waitFor(kSafety)) return *status;
    process_.kill();
    throw std::runtime_error(label_ + " did not end within " + std::to_string(kSafety.count()) + " s; killed");
}

// SIGSTOP can be neither caught nor ignored, so the process stands still wherever it happens to be
// until thaw() sends SIGCONT.
void ProgramRun::freeze() {
    if (::kill(pid(), SIGSTOP) != 0) throw std::runtime_error("cannot stop " + label_);
}

void ProgramRun::thaw() {
    if (::kill(pid(), SIGCONT) != 0) throw std::runtime_error("cannot continue " + label_);
}

// --- RowLock ---

struct RowLock::Handles {
    // Both handles must start at zero: the client library asks for that on attaching, and
    // release() and the destructor read zero as nothing to close.
    isc_db_handle db{};
    isc_tr_handle tr{};
};

// Opens an attachment of its own, starts a transaction and leaves the update uncommitted, so the
// rows it touched stay locked until release(). With reservedTable set, the transaction also
// reserves that whole table. Either string may be empty to leave its part out.
RowLock::RowLock(const test::FirebirdDb& db, const std::string& update, const std::string& reservedTable)
    : handles_(std::make_unique<Handles>()) {
    test::ParameterBlock dpb(isc_dpb_version1);
    dpb.text(isc_dpb_user_name, test::kFirebirdUser);
    dpb.text(isc_dpb_password, test::firebirdPassword());
    const std::string name = db.serverConnectionString();
    ISC_STATUS_ARRAY status{};
    isc_attach_database(status, 0, name.c_str(), &handles_->db, dpb.size(), dpb.data());
    test::checkStatus(status, "attach " + name);
    // With nowait, a conflict with another transaction comes back at once as an error, where a
    // waiting transaction would hang the test.
    std::string tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    if (!reservedTable.empty()) {
        // A reservation is the lock kind, one byte for the length of the name, the name itself and
        // then the sharing mode. MODELO is thus preceded by a 6, and the single byte limits a name
        // to 255 characters.
        tpb += {isc_tpb_lock_write, static_cast<char>(reservedTable.size())};
        tpb += reservedTable;
        tpb += isc_tpb_protected;
    }
    isc_start_transaction(status, &handles_->tr, 1, &handles_->db, static_cast<unsigned short>(tpb.size()),
                          tpb.data());
    try {
        // The result of the start is checked inside the try, because the attachment is already
        // open. The destructor does not run for an object whose constructor throws, so the handler
        // has to detach by itself.
        test::checkStatus(status, "start transaction");
        if (!update.empty()) {
            isc_dsql_execute_immediate(status, &handles_->db, &handles_->tr, 0, update.c_str(), SQL_DIALECT_V6,
                                       nullptr);
            test::checkStatus(status, update);
        }
    } catch (...) {
        release();
        // A separate status array takes the outcome of the detach, which is dropped, so that the
        // caller gets the first error.
        ISC_STATUS_ARRAY ignored{};
        isc_detach_database(ignored, &handles_->db);
        throw;
    }
}

// A destructor must not let an exception out, so a failed rollback is swallowed here, whereas a
// direct call of release() reports it.
RowLock::~RowLock() {
    try {
        release();
    } catch (const std::exception&) {
        // its server is gone, and the lock with it
    }
    ISC_STATUS_ARRAY status{};
    if (handles_->db) isc_detach_database(status, &handles_->db);
}

// Rolls back, so the locking update never changes the data. A successful rollback sets the handle
// to zero, which makes a second call, or the destructor after an early release, do nothing.
void RowLock::release() {
    if (!handles_->tr) return;
    ISC_STATUS_ARRAY status{};
    isc_rollback_transaction(status, &handles_->tr);
    test::checkStatus(status, "rollback");
}

// --- Leftover ---

Leftover::Leftover(const test::TestDir& dir, const std::string& folder, const std::string& name,
                   const test::WineSeat& seat) {
    // Each leftover gets a folder of its own, so several can run under the same program name
    // without sharing a pid file.
    const std::string relative = "leftovers/" + folder;
    path_ = dir.copyIn(test::winToolPath("sleeper.exe"), relative + "/" + name);
    const std::string pidFile = dir.file(relative + "/pid");
    test::WineOptions options;
    options.seat = seat;
    options.workDir = dir.file(relative);
    options.stdoutPath = pidFile + ".out";
    options.stderrPath = pidFile + ".err";
    process_ = std::make_unique<test::WineProcess>(path_, std::vector<std::string>{test::toDosPath(pidFile)}, options);
    // Waiting for the line with the process id proves that the program is up before the test goes
    // on. It is the id Windows programs see, so it can be handed to proc_state.exe in states().
    const std::optional<std::string> pid = test::waitForLine(pidFile, kSafety);
    if (!pid) throw std::runtime_error(path_ + " did not start");
    windowsPid_ = test::trimmed(*pid);
}

// Adds the entry to the overrides already set, parted by a semicolon, so the caller's own still
// hold. The changed variable has to stand only while the constructor starts the process, which
// takes its environment at that moment.
std::unique_ptr<ProgramRun> startOverriding(const ProgramFolder& folder, const std::string& entry) {
    const char* own = std::getenv("WINEDLLOVERRIDES");
    const test::ScopedEnv overrides("WINEDLLOVERRIDES", own && *own ? std::string(own) + ";" + entry : entry);
    return std::make_unique<ProgramRun>(folder);
}

// --- E2eTest ---

std::unique_ptr<test::WineProcess> E2eTest::startHolder(const std::string& tool,
                                                        const std::vector<std::string>& args) {
    test::WineOptions options;
    options.stdinPipe = true;
    options.stdoutPath = dir_.file(tool + ".out");
    options.stderrPath = dir_.file(tool + ".err");
    auto holder = std::make_unique<test::WineProcess>(test::winToolPath(tool), args, options);
    // The tool prints "held" once it has its hold, and returning earlier would let the program
    // start before that. Silence until kSafety becomes "(nothing)", so it fails in the same way as
    // any other answer.
    if (test::waitForLine(options.stdoutPath, kSafety).value_or("(nothing)") != "held\n")
        throw std::runtime_error(tool + " does not hold: " + test::readBytes(options.stderrPath));
    return holder;
}

// Call this before the run starts, since a process takes its TEMP at the start. runLogText() then
// reads the log from this same folder.
void E2eTest::keepRunLog() {
    temp_ = std::make_unique<test::ScopedWineUserEnvironment>("TEMP", test::toDosPath(dir_.makeDir("temp")));
    if (!temp_->ok()) throw std::runtime_error("cannot set TEMP");
}

std::string E2eTest::runLogText() const { return test::readBytes(dir_.file("temp/" + kLogName)); }

std::vector<test::LogBlock> E2eTest::runLog() const { return test::ParseLogBlocks(runLogText()); }

// Adds every model of the package with its own code and no OBS to the given rows: the table
// expected after a successful run. The order does not matter, as rowsOf() sorts.
std::vector<ModelRow> registeredBeside(std::vector<ModelRow> others) {
    for (const test::PackageModel& m : kModels) others.push_back({m.name, m.code, std::nullopt});
    return others;
}

// Gives each model a code that is not its own, with the same OBS in every row.
std::vector<ModelRow> modelsChanged(const std::optional<std::string>& obs) {
    std::vector<ModelRow> rows;
    for (const test::PackageModel& m : kModels) rows.push_back({m.name, otherCode(), obs});
    return rows;
}

// Replaces each byte from 0x80 up, not each letter, so a letter of two bytes in UTF-8 becomes two
// question marks. The cast matters because char may be signed, and such bytes would then compare
// as negative.
std::string asMonitored(std::string sql) {
    for (char& c : sql)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return sql;
}

// The name goes in as it stands, without the doubling that sqlLiteral() does, so it must not
// contain a quote.
std::string countOf(const test::PackageModel& m) {
    return "SELECT COUNT(*) FROM MODELO WHERE EQUIP = '" + m.name + "' AND CODIGO = " + std::to_string(m.code);
}

std::string ownDriverLibrary() { return test::windowsBuildDir() + "/driver/dbexpint.dll"; }
std::string foreignDriverLibrary() { return test::windowsBuildDir() + "/rig/win-tools/foreign/dbexpint.dll"; }
std::string placedClientLibrary() { return std::string(ORV_NATIVE_BUILD_DIR) + "/rig/wine-fbclient/orvclient.dll"; }
// The version is joined in as neighbouring string literals, so ORV_VERSION_STRING must be a
// literal and not a variable.
std::string releaseArchive() {
    return test::windowsBuildDir() + "/archive/" + testedPackage().exe + "-" ORV_VERSION_STRING ".zip";
}

void E2eTest::SetUp() {
    test::WineTest::SetUp();
    // A fatal failure in the base SetUp() only returns from that function, so it has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    if (const auto why = test::windowTestsUnavailable()) GTEST_FAIL() << *why;
    ASSERT_TRUE(testedPackageFault().empty()) << testedPackageFault();
    ASSERT_GE(kModels.size(), modelsNeeded_) << "these tests need a package of " << modelsNeeded_
                                             << " models or more; the build in " << test::windowsBuildDir() << " has "
                                             << kModels.size();
    ASSERT_TRUE(test::windowsBuildHas(defaultBuild().dir + "/app/" + defaultBuild().exeFile));
    robot_.prepare();  // while the database is made
    db_ = std::make_unique<test::FirebirdDb>();
}

void E2eTest::createModelo(const std::vector<ModelRow>& rows) {
    db_->execute("CREATE TABLE MODELO (EQUIP VARCHAR(40), CODIGO INTEGER, OBS VARCHAR(40))");
    for (const ModelRow& row : rows) {
        db_->execute("INSERT INTO MODELO (EQUIP, CODIGO, OBS) VALUES (" + sqlLiteral(row.equip) + ", " +
                     std::to_string(row.codigo) + ", " + sqlLiteral(row.obs) + ")");
    }
}

// Sorting by all three columns makes the result comparable with ==. Duplicate rows stay, so a row
// inserted twice shows up as a difference.
std::vector<Row> E2eTest::modelo() {
    return db_->rows("SELECT EQUIP, CODIGO, OBS FROM MODELO ORDER BY EQUIP, CODIGO, OBS");
}

// Turns expected rows into the form modelo() returns: codes as text and a missing OBS as the kNull
// marker.
std::vector<Row> E2eTest::rowsOf(const std::vector<ModelRow>& rows) {
    std::vector<Row> out;
    for (const ModelRow& row : rows)
        out.push_back({row.equip, std::to_string(row.codigo), row.obs.value_or(test::FirebirdDb::kNull)});
    // The order of modelo(): EQUIP, CODIGO, then OBS with NULL first (as Firebird sorts it).
    std::sort(out.begin(), out.end(), [](const Row& a, const Row& b) {
        if (a[0] != b[0]) return a[0] < b[0];
        // Codes are compared as numbers, as the database does; as text, "10" would come before
        // "9".
        if (a[1] != b[1]) return std::stol(a[1]) < std::stol(b[1]);
        const bool aNull = a[2] == test::FirebirdDb::kNull;
        const bool bNull = b[2] == test::FirebirdDb::kNull;
        // kNull is itself a piece of text, so it must be ranked apart or it would be sorted by its
        // letters among the real values.
        if (aNull != bNull) return aNull;
        return a[2] < b[2];
    });
    return out;
}

std::string E2eTest::databaseName() const {
    return db_->serverAddress() + ":" + test::toDosPath(db_->path());
}

ProgramFolder E2eTest::install(const Definitions& definitions, const std::string& folder, const std::string& exeName,
                               const Build& build) {
    ProgramFolder program(dir_, folder, exeName, build);
    Definitions written = definitions;
    // An empty database name means the fixture's own database. The caller's definitions are const,
    // so the name is filled into a copy.
    if (written.database.empty()) written.database = databaseName();
    program.write(written);
    return program;
}

// Looks in slices of one second, so a program that ends early is reported with its exit status
// instead of using up the whole limit. The limit is checked only after a look has failed: even a
// limit of zero gets one look, and the wait can overrun by about a slice.
Window E2eTest::waitForWindow(ProgramRun& run, test::WindowQuery query, const std::string& what,
                              std::chrono::seconds limit) {
    query.exe = run.exeName();
    const test::Robot robot(run.seat());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (const std::optional<Window> window = robot.waitForWindow(query, 1000ms)) return *window;
        if (!run.running()) throw std::runtime_error(what + " did not show: the program ended first, " + run.endText());
        if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error(what + " did not show");
    }
}

Window E2eTest::mainWindow(ProgramRun& run) {
    test::WindowQuery query;
    query.className = kFormClass;
    return waitForWindow(run, query, "the update window");
}

MessageBoxInfo E2eTest::messageBox(ProgramRun& run, const std::string& caption, std::chrono::seconds limit) {
    test::WindowQuery query;
    // #32770 is the window class Windows gives its dialogs, message boxes included, so the caption
    // has to tell one box from another.
    query.className = "#32770";
    query.caption = caption;
    const Window box = waitForWindow(run, query, "a message box captioned \"" + caption + "\"", limit);
    return test::Robot(run.seat()).messageBox(box.hwnd);
}

void E2eTest::pressOk(const MessageBoxInfo& box) {
    robot_.clickButton(box.window.hwnd, "OK");
}

test::ExitStatus E2eTest::runToBox(const ProgramFolder& folder, const std::string& caption, const std::string& text,
                                   const std::vector<std::string>& args, const std::string& startFolder) {
    ProgramRun run(folder, args, {}, startFolder);
    return finishAtBox(run, caption, text);
}

// A wrong text is a non-fatal failure, so OK is still clicked and the program can end. The click
// goes through the run's own seat, whereas pressOk() uses the fixture's robot.
test::ExitStatus E2eTest::finishAtBox(ProgramRun& run, const std::string& caption, const std::string& text) {
    const MessageBoxInfo box = messageBox(run, caption);
    EXPECT_EQ(box.text, text);
    test::Robot(run.seat()).clickButton(box.window.hwnd, "OK");
    return run.finish();
}

MessageBoxInfo E2eTest::boxAtTheLockBound(ProgramRun& run, const std::string& caption,
                                          std::chrono::steady_clock::time_point started) {
    const auto latest = started + kLockBound + kBoundSlack;
    // Time already spent since started counts against the wait. The rest is rounded up to whole
    // seconds, so 2.3 s becomes 3 s, and is at least 1 s. That slack does not loosen the test, as
    // the time measured below is checked against the exact bounds.
    const auto left = std::chrono::ceil<std::chrono::seconds>(latest - std::chrono::steady_clock::now());
    MessageBoxInfo box;
    try {
        box = messageBox(run, caption, std::max(left, std::chrono::seconds(1)));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string(e.what()) + " within the lock bound of " +
                                 std::to_string(kLockBound.count()) + " s and " + std::to_string(kBoundSlack.count()) +
                                 " s more");
    }
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "box " << waited << " s after the start, the bound " << kLockBound.count() << " s" << std::endl;
    RecordProperty("seconds_until_box", std::to_string(waited));
    // Both sides matter: a box before the bound means that the run did not wait its full time for
    // the lock, a late one that the bound did not end the wait.
    EXPECT_GE(waited, kLockBound.count()) << "the run gave up before its bound";
    EXPECT_LE(waited, (kLockBound + kBoundSlack).count()) << "the run gave up long after its bound";
    return box;
}

Window E2eTest::readWhileBusy(Hwnd hwnd) { return readWhileBusy(robot_, hwnd); }

// Goes through the robot's dump command with its own short timeout, because the form may be busy.
// Anything but exactly one window in the answer is an error, including a form that has gone.
Window E2eTest::readWhileBusy(const test::Robot& robot, Hwnd hwnd) {
    const test::Robot::Result result = robot.run({"dump", "--hwnd", hwndText(hwnd), "--timeout", "500"});
    std::vector<Window> roots = test::parseWindows(result.out);
    if (roots.size() != 1) throw std::runtime_error("the robot read nothing of the window: " + result.err);
    return roots.front();
}

// Asks on a second thread, so the test can act meanwhile. Keep the future: one from std::async
// waits in its destructor, so dropping it would block right here. The task uses this fixture's
// robot and must end before the fixture does.
std::future<test::Answers> E2eTest::watchAnswers(Hwnd form, const std::string& until, std::chrono::seconds length) {
    return std::async(std::launch::async, [this, form, until, length] {
        return robot_.ping(form, until, std::chrono::milliseconds(250), length);
    });
}

::testing::AssertionResult E2eTest::answeredThroughout(const test::Answers& answers, long atLeast) {
    std::cout << answers.answered << " answers, the slowest " << answers.slowest.count() << " ms, "
              << answers.slowestAt.count() << " ms after the first ask" << std::endl;
    // Checked first, since the other figures cover the whole wait only if the watch lasted until
    // the awaited text.
    if (answers.ended != "until")
        return ::testing::AssertionFailure() << "the watch ended (" << answers.ended << ") before the run's report";
    if (answers.unanswered != 0)
        return ::testing::AssertionFailure() << answers.unanswered << " asks went unanswered for 5 s";
    if (answers.slowest >= std::chrono::seconds(1))
        return ::testing::AssertionFailure() << "an answer took " << answers.slowest.count() << " ms, "
                                             << answers.slowestAt.count() << " ms after the first ask";
    // Without a minimum, a watch that asked hardly anything would pass, having no slow or missing
    // answers to show.
    if (answers.answered < atLeast)
        return ::testing::AssertionFailure() << "only " << answers.answered << " answers, not through the wait";
    return ::testing::AssertionSuccess();
}

// Call this before createModelo() and install(): the old database is dropped with its tables, and
// databaseName() changes. The new server is started before the database that lives on it.
void E2eTest::useOwnServer(const std::string& file) {
    db_.reset();
    server_ = std::make_unique<test::FirebirdServer>();
    db_ = std::make_unique<test::FirebirdDb>(server_->address(), file);
}

::testing::AssertionResult E2eTest::noBox(ProgramRun& run) {
    // Takes a single look without waiting, so it speaks only for this moment. Boxes of any caption
    // count.
    test::WindowQuery boxes;
    boxes.className = "#32770";
    boxes.exe = run.exeName();
    const std::vector<Window> found = robot_.list(boxes);
    if (found.empty()) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (const Window& box : found) failure << "a box captioned \"" << box.text << "\" is up; ";
    return failure;
}

void E2eTest::waitUntilRunning(Hwnd form) { waitUntilRunning(robot_, form); }

// Reads the form's label every 100 ms until it shows kRunning. A run that shows that text only
// between two looks is missed and ends in the timeout.
void E2eTest::waitUntilRunning(const test::Robot& robot, Hwnd form) {
    const auto deadline = std::chrono::steady_clock::now() + kSafety;
    for (;;) {
        const Window window = readWhileBusy(robot, form);
        const Window* label = window.find("Static");
        if (label && label->text == kRunning) return;
        if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("the run did not begin");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Needs MODELO to exist, and its starting rows to be in it. From here on each insert also updates
// the single row of GATE, which the returned lock holds uncommitted, so an insert by the program
// runs into that lock. Setting N to itself changes no value but still needs the row. Releasing or
// destroying the lock opens the way.
std::unique_ptr<RowLock> E2eTest::holdInserts() {
    db_->execute({"CREATE TABLE GATE (N INTEGER)", "INSERT INTO GATE VALUES (1)",
                  "CREATE TRIGGER MODELO_GATE FOR MODELO BEFORE INSERT AS BEGIN UPDATE GATE SET N = N; END"});
    return std::make_unique<RowLock>(*db_, "UPDATE GATE SET N = N + 1");
}

// Polls Firebird's monitoring tables for the statement with state 1, meaning active, which is what
// a statement blocked on a lock stays in. The test's own connection is left out. The text is
// compared in the form asMonitored() gives, and the error lists the statements of the last look.
void E2eTest::waitUntilWaiting(const std::string& sql) {
    const auto deadline = std::chrono::steady_clock::now() + kSafety;
    for (;;) {
        std::string seen;
        for (const Row& row : db_->rows("SELECT MON$SQL_TEXT, MON$STATE FROM MON$STATEMENTS "
                                        "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION")) {
            // The statement component hands its text over with a line end after each line.
            if (test::trimmed(row.at(0)) == asMonitored(sql) && row.at(1) == "1") return;
            seen += "\n  [" + row.at(1) + "] " + row.at(0);
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("no attachment came to wait on \"" + sql + "\"; statements seen:" + seen);
        std::this_thread::sleep_for(kPoll);
    }
}

std::vector<Window> E2eTest::windowsOf(unsigned long windowsPid) {
    test::WindowQuery query;
    query.pid = windowsPid;
    return robot_.list(query);
}

void E2eTest::expectOwnedByApplication(const ProgramFolder& folder, const Window& form, const std::string& title) {
    test::WindowQuery applications;
    applications.className = kApplicationClass;
    applications.exe = folder.exeName();
    // The owner may be a hidden window, so the search must not be limited to visible ones.
    applications.visibleOnly = false;
    bool ownerFound = false;
    for (const Window& application : robot_.list(applications)) {
        if (application.hwnd != form.owner) continue;
        ownerFound = true;
        EXPECT_EQ(application.text, title);
    }
    // Without this, a form whose owner is not among the windows found would pass, as the loop
    // would have checked nothing.
    EXPECT_TRUE(ownerFound) << "owner " << form.owner << " is no " << kApplicationClass << " window";
}

// Only attachments made after the trigger exists are logged, so call this before starting the
// program. Later connections of the test itself are logged as well.
void E2eTest::logAttachments() {
    db_->execute({"CREATE TABLE ATTACH_LOG (CLIENT_PID VARCHAR(20))",
                  "CREATE TRIGGER ATTACH_LOG_CONNECT ON CONNECT AS BEGIN "
                  "INSERT INTO ATTACH_LOG (CLIENT_PID) VALUES (RDB$GET_CONTEXT('SYSTEM', 'CLIENT_PID')); END"});
}

std::vector<std::string> E2eTest::attachedProcessIds() {
    std::vector<std::string> pids;
    for (const Row& row : db_->rows("SELECT CLIENT_PID FROM ATTACH_LOG")) pids.push_back(row.at(0));
    return pids;
}

// The result follows the order of the argument: entry i is the state of leftovers[i].
std::vector<std::string> E2eTest::states(const std::vector<Leftover*>& leftovers) {
    std::vector<std::string> pids;
    for (const Leftover* leftover : leftovers) pids.push_back(leftover->windowsPid());
    const test::WineRun run = test::runWine(dir_, test::winToolPath("proc_state.exe"), pids);
    if (!run.finished || !run.status.exited || run.status.code != 0)
        throw std::runtime_error("proc_state failed: " + run.err);
    std::istringstream lines(run.out);
    std::vector<std::string> found;
    std::string pid, state;
    while (lines >> pid >> state) {
        // The count is checked before the index, so a surplus answer is reported instead of
        // reading past the end of pids. Asked for 40 and 52, the tool must answer for 40 first.
        if (found.size() >= pids.size() || pid != pids[found.size()])
            throw std::runtime_error("proc_state answered out of turn: " + run.out);
        found.push_back(state);
    }
    if (found.size() != pids.size()) throw std::runtime_error("proc_state answered too little: " + run.out);
    return found;
}

// A failed ASSERT here returns only from this function; the calling test goes on with its next
// line.
void expectReport(const Window& form, const std::string& text, long position) {
    const Window* label = form.find("Static");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, text);
    const Window* memo = form.find("Edit");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text, "\r\n" + text + "\r\n") << "an empty line, then the text";
    const Window* progress = form.find("msctls_progress32");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->visible);
    ASSERT_TRUE(progress->progress.has_value());
    EXPECT_EQ(progress->progress->minimum, 0);
    EXPECT_EQ(progress->progress->maximum, modelCount()) << "one step per model";
    EXPECT_EQ(progress->progress->position, position);
}

// Compares exactly, using the same integer division for both axes: a width of 301 on a screen of
// 1024 must start at 361, not 361.5.
bool centredOn(const test::Rect& rect, int screenWidth, int screenHeight) {
    return rect.x == (screenWidth - rect.width) / 2 && rect.y == (screenHeight - rect.height) / 2;
}

}  // namespace orv::e2e
