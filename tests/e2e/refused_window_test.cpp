// A window of the run that cannot be made (as when the system has no window
// resources left): the run still ends by itself, in the failure report as far
// as it can be shown, with exit code 1, and the run log tells why. The tests'
// window_refuser (rig/win-tools) refuses the window in the program's process
// through a global hook.
#include <gtest/gtest.h>

#include "e2e/e2e_fixture.h"
#include "support/file_bytes.h"

namespace orv::e2e {
namespace {

using test::describe;

struct RefusalCase {
    const char* label;
    const char* windowClass;  // refused in the program's process
    bool committed;           // whether the models are committed when it fails
    bool box;                 // whether the failure box can still show
    const char* failedCall;   // what the run log names
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.label; }

const RefusalCase kRefusals[] = {
    // Made when the run shows the bar, before any statement.
    {"ProgressBar", "msctls_progress32", false, true, "CreateWindowExA"},
    // Made when the report takes its first line, after the commit; the
    // failure report meets the same refusal.
    {"Memo", "Edit", true, true, "CreateWindowExA"},
    // After the commit too: neither report can show its box.
    {"MessageBox", "#32770", true, false, "MessageBoxA"},
};

class RefusedWindowTest : public E2eTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedWindowTest, EndsTheRunInTheFailureReport) {
    const RefusalCase& c = GetParam();
    createModelo({{model(0).name, otherCode(), "antigo"}, {"OUTRO 100", 2, "outro"}});
    const std::vector<Row> expected = c.committed ? rowsOf(registeredBeside({{"OUTRO 100", 2, "outro"}})) : modelo();
    const std::string temp = dir_.makeDir("temp");
    const test::ScopedWineUserEnvironment tempVariable("TEMP", test::toDosPath(temp));
    ASSERT_TRUE(tempVariable.ok());
    const ProgramFolder folder = install();
    const std::unique_ptr<test::WineProcess> refuser =
        startHolder("window_refuser.exe", {folder.exeName(), c.windowClass});

    ProgramRun run(folder);
    const Window form = mainWindow(run);
    if (c.box) {
        const MessageBoxInfo box = messageBox(run, kBoxCaption);
        robot_.screenshot("box");
        EXPECT_TRUE(test::showsBox(box, kFailedBox, "error", form.hwnd));
        const Window shown = robot_.dump(form.hwnd);
        ASSERT_EQ(shown.find(c.windowClass), nullptr) << "the window was made after all";
        const Window* label = shown.find("Static");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, kFailed);
        pressOk(box);
    }

    // Within the safety time, without anybody closing the window.
    const test::ExitStatus status = run.finish();
    EXPECT_TRUE(status.exited && status.code == 1) << describe(status);
    EXPECT_EQ(modelo(), expected);
    const std::string log = test::readBytes(temp + "/" + kLogName);
    const std::size_t error = log.find("\r\nErro: " + std::string(c.failedCall) + " failed");
    EXPECT_NE(error, std::string::npos) << log;
    const std::size_t commit = log.find("\r\nTransa\xE7\xE3o: confirmada (commit)\r\n");
    EXPECT_EQ(commit != std::string::npos, c.committed) << log;
    if (c.committed) {
        EXPECT_LT(commit, error) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, RefusedWindowTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::e2e
