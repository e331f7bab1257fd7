// Where the program takes its libraries from: never from the folder it was
// started in, the driver library only from its own folder, the client
// library from its own folder, the system folder or PATH (PSAPI's places:
// leftover_clearing_test.cpp). Planted libraries are the tests' own stand-in,
// which records every load in "<its path>.calls".
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"

namespace orv::e2e {
namespace {

namespace fs = std::filesystem;
using test::describe;
using test::endedWith;

const std::vector<ModelRow> kOthers = {{"OUTRO 100", 2, "outro"}};

class LibrarySearchTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        createModelo(kOthers);
        keepRunLog();
    }
    // The stand-in under `name` in `folder` of the test's folder: its path.
    std::string plant(const std::string& folder, const std::string& name) {
        dir_.makeDir(folder);
        return dir_.copyIn(foreignDriverLibrary(), folder + "/" + name);
    }
    static bool loaded(const std::string& planted) { return fs::exists(planted + ".calls"); }
    std::string item(const std::string& label) const {
        const std::vector<test::LogBlock> blocks = runLog();
        const std::string* found = blocks.size() == 1 ? blocks.front().find(label + ": ") : nullptr;
        return found ? *found : "(no " + label + " in " + runLogText() + ")";
    }
};

// A client library only in the folder the program was started from: the
// open fails as for a missing one, and the planted library never runs.
TEST_F(LibrarySearchTest, ClientLibraryInTheStartFolderIsNotLoaded) {
    Definitions definitions;
    definitions.vendorLib = "orvplant.dll";
    const ProgramFolder folder = install(definitions);
    const std::string planted = plant("downloads", "orvplant.dll");

    const test::ExitStatus status = runToBox(folder, kTitle, kDatabaseNotFound, {}, dir_.file("downloads"));
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    EXPECT_FALSE(loaded(planted)) << test::readBytes(planted + ".calls");
    EXPECT_EQ(modelo(), rowsOf(kOthers));
}

// The common controls are loaded once the program has left the folder it was
// started from (none of them is imported: tests/ship). Refused, the start
// fails with the reason in the log, before the database is looked at, and
// the program ends by itself. (Under Wine the error box cannot show then:
// its dialog takes the manifest's common controls too.)
TEST_F(LibrarySearchTest, CommonControlsThatCannotBeLoadedFailTheStart) {
    const ProgramFolder folder = install();

    const std::unique_ptr<ProgramRun> run = startOverriding(folder, "comctl32=");
    const test::ExitStatus status = run->finish();
    EXPECT_TRUE(endedWith(status, 1)) << describe(status);
    EXPECT_EQ(item("Erro"), "Erro: LoadLibraryA COMCTL32.DLL failed, system error 126");
    EXPECT_EQ(runLogText().find("Banco de dados"), std::string::npos) << runLogText();
    EXPECT_EQ(modelo(), rowsOf(kOthers));
}

// The driver library named without a folder is the one in the program's
// folder: our own driver in a PATH folder is not taken.
TEST_F(LibrarySearchTest, DriverLibraryOnThePathIsNotTaken) {
    const ProgramFolder folder = install();
    const std::string onPath = dir_.makeDir("onpath");
    dir_.copyIn(ownDriverLibrary(), "onpath/dbexpint.dll");
    test::ScopedWineUserEnvironment path("PATH", test::toDosPath(onPath));
    ASSERT_TRUE(path.ok());

    const test::ExitStatus status = runToBox(folder, kBoxCaption, kDoneBox);
    EXPECT_TRUE(endedWith(status, 0)) << describe(status);
    EXPECT_EQ(item("Biblioteca do driver"), "Biblioteca do driver: embutida no programa (getSQLDriverINTERBASE): " +
                                                test::toDosPath(folder.path()) + "\\dbexpint.dll n\xE3o existe");
}

// Our own driver library is held from the check of its mark until it is
// loaded, others let only read it: nobody can write or rename it (so put
// another file in its place) in between, and the library loaded is the one
// checked. driver_hold_probe chooses and loads as a connection does, and
// waits between the two; file_access is another program's tries at the file.
TEST_F(LibrarySearchTest, OwnDriverLibraryIsHeldFromItsCheckUntilItsLoad) {
    const std::string library = test::toDosPath(dir_.copyIn(ownDriverLibrary(), "program/dbexpint.dll"));
    const auto tries = [&] {
        const test::WineRun run = test::runWine(dir_, test::winToolPath("file_access.exe"), {library});
        EXPECT_TRUE(run.finished && endedWith(run.status, 0)) << describe(run.status) << run.err;
        return run.out;
    };
    EXPECT_EQ(tries(), "read=0 write=0 rename=0\n") << "free before the check";

    const std::unique_ptr<test::WineProcess> probe = startHolder("driver_hold_probe.exe", {library});
    EXPECT_EQ(tries(), "read=0 write=32 rename=32\n") << "between the check and the load";
    probe->closeStdin();
    const std::optional<test::ExitStatus> status = probe->waitFor(kSafety);
    ASSERT_TRUE(status.has_value()) << "the probe never loaded the library";
    EXPECT_TRUE(endedWith(*status, 0)) << describe(*status) << test::readBytes(dir_.file("driver_hold_probe.exe.err"));
    EXPECT_EQ(test::readBytes(dir_.file("driver_hold_probe.exe.out")), "held\nloaded\n");
    EXPECT_EQ(tries(), "read=0 write=0 rename=0\n") << "free once the probe has ended";
}

enum class ClientPlace { ProgramFolder, SystemFolder, PathFolder };

struct ClientCase {
    const char* name;
    ClientPlace place;
};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

class ClientLibraryPlaces : public LibrarySearchTest, public ::testing::WithParamInterface<ClientCase> {};

// The client library is still found where a site keeps it. The rig's
// orvclient.dll is found only where the test puts it; gds32.dll lies in the
// prefix's system folder.
TEST_P(ClientLibraryPlaces, AreSearched) {
    const ClientPlace place = GetParam().place;
    Definitions definitions;
    definitions.vendorLib = place == ClientPlace::SystemFolder ? "gds32.dll" : "orvclient.dll";
    const ProgramFolder folder = install(definitions);
    std::unique_ptr<test::ScopedWineUserEnvironment> path;
    if (place == ClientPlace::ProgramFolder) dir_.copyIn(placedClientLibrary(), "program/orvclient.dll");
    if (place == ClientPlace::PathFolder) {
        dir_.copyIn(placedClientLibrary(), "clients/orvclient.dll");
        path = std::make_unique<test::ScopedWineUserEnvironment>("PATH", test::toDosPath(dir_.file("clients")));
        ASSERT_TRUE(path->ok());
    }

    // Started from elsewhere, as from a shortcut.
    const test::ExitStatus status = runToBox(folder, kBoxCaption, kDoneBox, {}, dir_.makeDir("elsewhere"));
    EXPECT_TRUE(endedWith(status, 0)) << describe(status) << "\n" << runLogText();
    EXPECT_EQ(modelo(), rowsOf(registeredBeside(kOthers)));
}

INSTANTIATE_TEST_SUITE_P(Places, ClientLibraryPlaces,
                         ::testing::Values(ClientCase{"ProgramFolder", ClientPlace::ProgramFolder},
                                           ClientCase{"SystemFolder", ClientPlace::SystemFolder},
                                           ClientCase{"PathFolder", ClientPlace::PathFolder}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace orv::e2e
