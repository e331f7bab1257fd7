// The database notice: every way the connection can fail to open gives the
// same notice, then the program ends before any statement; a definition
// section named in other letter case is found all the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "e2e/e2e_fixture.h"

namespace orv::e2e {
namespace {

using test::describe;

const std::vector<ModelRow> kRows = {
    {model(0).name, otherCode(), "antigo"}, {model(1).name, otherCode(), "trocado"}, {"OUTRO 100", 2, "outro"}};

struct NoticeCase {
    const char* label;
    // Runs after the test has filled in the real database name and before install writes the
    // files, so it may overwrite that name. It must not blank it: install puts the working name
    // back in place of an empty one.
    std::function<void(Definitions&, const test::TestDir&)> change;
    bool heldOpenForWriting = false;  // another program holds dbxconnections.ini open for writing
};

// googletest finds this by argument-dependent lookup and prints the label for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const NoticeCase& c, std::ostream* out) { *out << c.label; }

// The label becomes the last part of the test name, so it must be unique and hold just letters,
// digits and underscores.
const NoticeCase kCases[] = {
    {"NoDefinitionsFile", [](Definitions& d, const test::TestDir&) { d.definitionsFile = false; }},
    {"SectionOfAnotherName", [](Definitions& d, const test::TestDir&) { d.section = "OrvandelConnection2"; }},
    {"DatabaseFileMissing",
     [](Definitions& d, const test::TestDir& dir) { d.database = test::firebirdServerPrefix() + test::toDosPath(dir.file("nowhere.fdb")); }},
    {"SQLDialectNotWholeNumber", [](Definitions& d, const test::TestDir&) { d.extraLines = {"SQLDialect=3a"}; }},
    {"BlobSizeNotWholeNumber", [](Definitions& d, const test::TestDir&) { d.extraLines = {"BlobSize=-1x"}; }},
    {"NoDriverSection", [](Definitions& d, const test::TestDir&) { d.driverSection = "Firebird"; }},
    {"NoDriverRegistryFile", [](Definitions& d, const test::TestDir&) { d.driversFile = false; }},
    {"PasswordRefused", [](Definitions& d, const test::TestDir&) { d.password = "not-" + test::firebirdPassword(); }},
    // No log-in prompt stands in for the missing lines: the attachment is refused.
    {"NoUserNameOrPassword", [](Definitions& d, const test::TestDir&) { d.credentials = false; }},
    {"ServerUnreachable",
     [](Definitions& d, const test::TestDir& dir) { d.database = "127.0.0.1/3999:" + test::toDosPath(dir.file("db.fdb")); }},
    // No library of that name, and an entry point the built-in driver lacks.
    {"EntryPointNoDriverHas", [](Definitions& d, const test::TestDir&) { d.entryPoint = "getSQLDriverNOBODY"; }},
    {"ClientLibraryMissing", [](Definitions& d, const test::TestDir&) { d.vendorLib = "gds99.dll"; }},
    {"DefinitionsHeldOpenForWriting", [](Definitions&, const test::TestDir&) {}, true},
};

class DatabaseNoticeTest : public E2eTest, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(DatabaseNoticeTest, ShowsTheNoticeAndEndsBeforeAnyStatement) {
    createModelo(kRows);
    // Taken before the program starts; the closing comparison with it shows that no row was
    // changed.
    const std::vector<Row> before = modelo();
    Definitions definitions;
    definitions.database = databaseName();
    GetParam().change(definitions, dir_);
    const ProgramFolder folder = install(definitions);
    std::unique_ptr<test::WineProcess> holder;
    // The holder needs the file that install has just written, and must have it open before the
    // program starts. Being declared before run, it is destroyed after it, so the file stays held
    // for the whole run.
    if (GetParam().heldOpenForWriting)
        holder = startHolder("file_holder.exe", {test::toDosPath(folder.path() + "/dbxconnections.ini")});

    ProgramRun run(folder);
    const MessageBoxInfo notice = messageBox(run, kTitle);
    robot_.screenshot("notice");
    EXPECT_TRUE(test::showsBox(notice, kDatabaseNotFound, "none"));
    const test::Screen screen = robot_.screen();
    EXPECT_TRUE(centredOn(notice.window.rect, screen.width, screen.height));
    // Nothing else shows meanwhile: no log-in prompt, and the update window is
    // built only once the notice is dismissed.
    for (const Window& window : windowsOf(notice.window.pid)) {
        if (window.hwnd == notice.window.hwnd) continue;
        EXPECT_EQ(window.className, kApplicationClass) << "unexpected window \"" << window.text << "\"";
    }

    // The program waits on the box, so finish would run into its time limit and throw if the
    // notice were not dismissed first.
    pressOk(notice);
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(modelo(), before);
}

INSTANTIATE_TEST_SUITE_P(OpenFailures, DatabaseNoticeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NoticeCase>& p) { return std::string(p.param.label); });

class DefinitionSectionTest : public E2eTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DefinitionSectionTest, IsFoundWhateverItsLetterCase) {
    createModelo(kRows);
    Definitions definitions;
    definitions.section = GetParam();
    const ProgramFolder folder = install(definitions);

    ProgramRun run(folder);
    const test::ExitStatus status = finishAtBox(run, kBoxCaption, kDoneBox);
    EXPECT_TRUE(status.exited && status.code == 0) << describe(status);
    EXPECT_EQ(modelo(), rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})));
}

INSTANTIATE_TEST_SUITE_P(Sections, DefinitionSectionTest, ::testing::Values("ORVANDELCONNECTION", "orvandelconnection"),
                         [](const ::testing::TestParamInfo<const char*>& p) { return std::string(p.param); });

}  // namespace
}  // namespace orv::e2e
