// Where the log may go on the 95 family: which paths count as a folder to
// look up (the system calls that feed the rule run under Wine, in tests/e2e).
#include <gtest/gtest.h>

#include <string>

#include "platform/log/log_folder.h"

namespace orv::runlog {
namespace {

TEST(LogFolderTest, OnlyAnAbsolutePathIsAFolderForTheLog) {
    struct Case {
        const char* path;
        std::string folder;  // what is looked up; empty for none
    } const cases[] = {
        {"C:\\TEMP", "C:\\TEMP"},
        {"C:\\TEMP\\", "C:\\TEMP"},
        {"c:/temp/", "c:/temp"},
        {"E:\\", "E:\\"},
        {"\\\\srv\\temp\\", "\\\\srv\\temp"},
        {"C:\\WINDOWS\\TEMP", "C:\\WINDOWS\\TEMP"},
        // Relative: to the current folder, a drive's current folder, the
        // current drive's root.
        {"TEMP", ""},
        {"C:TEMP", ""},
        {"\\TEMP", ""},
        {"/tmp", ""},
        {"C:", ""},
        {"1:\\TEMP", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string_view path = c.path;
        EXPECT_EQ(path.substr(0, AbsoluteFolder(path)), c.folder) << c.path;
    }
}

}  // namespace
}  // namespace orv::runlog
