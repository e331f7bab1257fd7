// The leftover clearing must load on both families: NT 4 has no ToolHelp in
// kernel32 and the 95 family has no PSAPI, so neither may be imported; they
// are looked up at run time. Checked on proc_probe.exe, which links the unit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "support/wine_process.h"

namespace {

// DLL name (upper case) -> imported routine names, from `objdump -p`.
std::map<std::string, std::set<std::string>> peImports(const std::string& exe, std::string& raw) {
    const std::string command = "i686-w64-mingw32-objdump -p '" + exe + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) raw += buffer;
    pclose(pipe);

    std::map<std::string, std::set<std::string>> imports;
    std::istringstream lines(raw);
    std::string line;
    std::string dll;
    while (std::getline(lines, line)) {
        const std::size_t at = line.find("DLL Name: ");
        if (at != std::string::npos) {
            dll = line.substr(at + 10);
            for (char& c : dll) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            imports[dll];
            continue;
        }
        if (dll.empty()) continue;
        if (line.empty()) {
            dll.clear();
            continue;
        }
        // "\t<vma>\t  <hint>  <name>"
        std::istringstream words(line);
        std::string vma, hint, name;
        if (words >> vma >> hint >> name && hint.find_first_not_of("0123456789") == std::string::npos) {
            imports[dll].insert(name);
        }
    }
    return imports;
}

TEST(ProcessImportsTest, NeitherToolHelpNorPsapiIsImported) {
    const std::string exe = orv::test::winToolPath("proc_probe.exe");
    if (!std::filesystem::exists(exe)) GTEST_SKIP() << "no Windows build at " << exe;
    std::string raw;
    const auto imports = peImports(exe, raw);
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
