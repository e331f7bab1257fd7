// The leftover clearing must load on both families: NT 4 has no ToolHelp in
// kernel32 and the 95 family has no PSAPI, so neither may be imported; they
// are looked up at run time. Checked on proc_probe.exe, which links the unit.
#include <gtest/gtest.h>

#include <string>

#include "support/pe_image.h"
#include "support/wine_process.h"

namespace {

TEST(ProcessImportsTest, NeitherToolHelpNorPsapiIsImported) {
    const std::string exe = orv::test::winToolPath("proc_probe.exe");
    ASSERT_TRUE(orv::test::windowsBuildHas(exe));
    std::string raw;
    const auto imports = orv::test::PeImports(exe, raw);
    ASSERT_EQ(imports.count("KERNEL32.DLL"), 1u) << raw;
    // The reading works: the routines the unit does import are listed.
    for (const char* used : {"GetVersionExA", "OpenProcess", "TerminateProcess", "LoadLibraryA", "GetProcAddress"}) {
        EXPECT_EQ(imports.at("KERNEL32.DLL").count(used), 1u) << used;
    }
    EXPECT_EQ(imports.count("PSAPI.DLL"), 0u);
    for (const auto& [dll, names] : imports) {
        for (const char* late : {"CreateToolhelp32Snapshot", "Process32First", "Process32Next", "EnumProcesses",
                                 "EnumProcessModules", "GetModuleFileNameExA", "K32EnumProcesses",
                                 "K32EnumProcessModules", "K32GetModuleFileNameExA"}) {
            EXPECT_EQ(names.count(late), 0u) << late << " imported from " << dll;
        }
    }
}

}  // namespace
