#include "platform/forms/default_title.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DefaultTitleTest, FileNameCutAtTheFirstDotWithLaterLettersLowered) {
    struct Case {
        const char* path;
        const char* title;
    } const cases[] = {
        {"C:\\Programas\\Dazir_Orvandel_Zedare_Morza.exe", "Dazir_orvandel_zedare_morza"},
        {"C:\\A.B\\UPDATE.TAR.EXE", "Update"},           // the folder's dot does not count
        {"Z:\\tmp\\x\\atualiza.exe", "atualiza"},          // the first letter keeps its case
        {"PROGRAM.EXE", "Program"},                        // no folder part
        {"C:\\dir\\NODOT", "Nodot"},
        {"C:\\dir\\.hidden", ""},
        {"C:\\ATUALIZA\xC7\xC3O.EXE", "Atualiza\xE7\xE3o"},  // Windows-1252 capitals lowered too
        {"C:\\\xC9XITO\xD7.exe", "\xC9xito\xD7"},            // the multiplication sign is no letter
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultTitleFromPath(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace orv
