// What ships: the program as a Windows 95/NT 4 system loads it, the
// resources it carries, the archive a site unpacks, and the driver library
// the build still makes for a folder that holds our own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "orv_version.h"
#include "platform/os/file.h"
#include "support/pe_image.h"
#include "support/zip_archive.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

std::string shipped(const std::string& file) { return windowsBuildDir() + "/ship/" + file; }
std::string builtDriver() { return windowsBuildDir() + "/driver/dbexpint.dll"; }

#define ORV_NEED_SHIPPED(path) ASSERT_TRUE(windowsBuildHas(path))

const PeResource* find(const std::vector<PeResource>& resources, const std::string& type, const std::string& name) {
    for (const auto& r : resources)
        if (r.type == type && r.name == name) return &r;
    return nullptr;
}

uint16_t u16(const std::string& data, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(data.at(at)) |
                                 static_cast<unsigned char>(data.at(at + 1)) << 8);
}

constexpr uint16_t kPortugueseBrazil = 1046;

TEST(ProgramResourcesTest, MainIconGroupHoldsEightImagesInBrazilianPortuguese) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    ORV_NEED_SHIPPED(exe);
    const auto resources = ReadPeResources(exe);
    const PeResource* group = find(resources, "#14", "MAINICON");
    ASSERT_NE(group, nullptr) << "no icon group MAINICON";
    EXPECT_EQ(group->language, kPortugueseBrazil);
    // GRPICONDIR: reserved, type 1 (icon), count; then 14-byte entries ending in the icon's id.
    ASSERT_GE(group->data.size(), 6u);
    EXPECT_EQ(u16(group->data, 2), 1);
    const uint16_t count = u16(group->data, 4);
    ASSERT_EQ(count, 8);
    ASSERT_EQ(group->data.size(), 6u + 14u * count);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 14u * i;
        const int width = static_cast<unsigned char>(group->data[entry]);
        EXPECT_TRUE(width == 16 || width == 32 || width == 48) << "image " << i << " is " << width << " wide";
        const std::string id = "#" + std::to_string(u16(group->data, entry + 12));
        const PeResource* image = find(resources, "#3", id);
        ASSERT_NE(image, nullptr) << "icon " << id << " of the group is missing";
        EXPECT_EQ(image->language, kPortugueseBrazil) << "icon " << id;
    }
}

// The program's application manifest; empty when it carries none.
std::string manifestOf(const std::string& exe) {
    const auto resources = ReadPeResources(exe);
    const PeResource* manifest = find(resources, "#24", "#1");
    return manifest ? manifest->data : std::string();
}

TEST(ProgramResourcesTest, ManifestAsksForCommonControlsSix) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    ORV_NEED_SHIPPED(exe);
    const std::string xml = manifestOf(exe);
    ASSERT_FALSE(xml.empty()) << "no application manifest";
    for (const char* part : {"type=\"win32\"", "version=\"1.0.0.0\"", "processorArchitecture=\"*\"",
                             "name=\"Microsoft.Windows.Common-Controls\"", "version=\"6.0.0.0\"",
                             "publicKeyToken=\"6595b64144ccf1df\"", "language=\"*\""})
        EXPECT_NE(xml.find(part), std::string::npos) << part;
}

// Vista and later never take it for an installer and ask for elevation, 8.1
// and later report their own version to it, and the high-density screens of
// newer systems do not stretch the window it scales itself.
TEST(ProgramResourcesTest, ManifestAsksForNoElevationNamesTheSystemsAndIsDpiAware) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    ORV_NEED_SHIPPED(exe);
    const std::string xml = manifestOf(exe);
    ASSERT_FALSE(xml.empty()) << "no application manifest";
    // The trust section in the namespace Windows XP before SP3 reads without failing.
    for (const char* part :
         {"<trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v2\">",
          "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
          "<compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">",
          "<supportedOS Id=\"{e2011457-1546-43c5-a5fe-008deee3d3f0}\"/>",   // Vista
          "<supportedOS Id=\"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}\"/>",   // 7
          "<supportedOS Id=\"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}\"/>",   // 8
          "<supportedOS Id=\"{1f676c76-80e1-4239-95bb-83d0f6d0da78}\"/>",   // 8.1
          "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",   // 10 and 11
          "<application xmlns=\"urn:schemas-microsoft-com:asm.v3\">",
          "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    EXPECT_EQ(xml.find("requireAdministrator"), std::string::npos);
    EXPECT_EQ(xml.find("highestAvailable"), std::string::npos);
}

// The window's layout as the build wrote it from the package; the data
// module's as it lies in resources/.
TEST(ProgramResourcesTest, CarriesTheStoredLayoutsAsTheyAreWritten) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    ORV_NEED_SHIPPED(exe);
    const auto resources = ReadPeResources(exe);
    for (const auto& [name, file] :
         {std::pair<const char*, std::string>{"TFORM1", windowsBuildDir() + "/generated/Unit1.layout"},
          std::pair<const char*, std::string>{"TDM", std::string(ORV_SOURCE_DIR) + "/resources/Unit2.layout"}}) {
        const PeResource* layout = find(resources, "#10", name);
        ASSERT_NE(layout, nullptr) << name;
        EXPECT_EQ(layout->data, readWholeFileDenyWrite(file)) << name;
    }
}

// --- the sample package (packages/teska-lumen.txt), built beside the default ---

const char kSampleExe[] = "Dazir_Orvandel_Teska_Lumen.exe";

std::string sampleShipped(const std::string& file) { return sampleWindowsBuildDir() + "/ship/" + file; }

// Missing only when there is no Windows build at all; a default build
// without the sample's beside it is a fault of the test command.
#define ORV_NEED_SAMPLE_SHIPPED()                                                                \
    ORV_NEED_SHIPPED(shipped("Dazir_Orvandel_Zedare_Morza.exe"));                                \
    ASSERT_TRUE(windowsBuildHas(sampleShipped(kSampleExe), "windows-sample"))

std::string folded(const std::string& bytes) {
    std::string out = bytes;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// An ASCII text as UTF-16LE, as version resources hold their strings.
std::string utf16(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

bool holds(const std::string& bytes, const std::string& ascii) {
    const std::string haystack = folded(bytes);
    return haystack.find(folded(ascii)) != std::string::npos || haystack.find(folded(utf16(ascii))) != std::string::npos;
}

TEST(SamplePackageFilesTest, ShipOnlyItsOwnProgram) {
    ORV_NEED_SAMPLE_SHIPPED();
    std::vector<std::string> programs;
    for (const auto& entry : std::filesystem::directory_iterator(sampleWindowsBuildDir() + "/ship"))
        if (entry.path().extension() == ".exe") programs.push_back(entry.path().filename().string());
    EXPECT_EQ(programs, std::vector<std::string>{kSampleExe});
}

// Whatever the default package names (its exe and leftover, title, caption,
// heading, models, manifest identity) is nowhere in another package's files,
// in 8-bit text or in UTF-16, in any letter case; the sample's own names are.
TEST(SamplePackageFilesTest, CarryNoNameOfTheDefaultPackage) {
    ORV_NEED_SAMPLE_SHIPPED();
    const char* const defaults[] = {"Zedare", "Morza", "Atualiza Dazir Orvandel"};
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sampleWindowsBuildDir() + "/ship")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string bytes = readWholeFileDenyWrite(entry.path().string());
        for (const char* name : defaults) EXPECT_FALSE(holds(bytes, name)) << entry.path() << " holds " << name;
    }
    EXPECT_GE(files, 5u) << "the program, its guide and three definitions files";

    const std::string exe = readWholeFileDenyWrite(sampleShipped(kSampleExe));
    for (const char* own :
         {"Dazir_Orvandel_Teska_Lumen.tmp", "TESKA 200", "Teska L\\xFAmen", "Atualiza\xE7\xE3o Teska L\xFAmen"})
        EXPECT_TRUE(holds(exe, own)) << "the program holds no " << own;
}

TEST(SamplePackageFilesTest, ManifestNamesTheSamplePackage) {
    ORV_NEED_SAMPLE_SHIPPED();
    const auto resources = ReadPeResources(sampleShipped(kSampleExe));
    const PeResource* manifest = find(resources, "#24", "#1");
    ASSERT_NE(manifest, nullptr) << "no application manifest";
    const std::string& xml = manifest->data;
    EXPECT_NE(xml.find("<assemblyIdentity type=\"win32\" name=\"Dazir_Orvandel_Teska_Lumen\" version=\"1.0.0.0\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    const PeResource* layout = find(resources, "#10", "TFORM1");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->data, readWholeFileDenyWrite(sampleWindowsBuildDir() + "/generated/Unit1.layout"));
}

// A routine the 95 family lacks or only stubs: the Unicode ones (the A and
// W pairs of the system's libraries, and the runtime's wide ones).
bool isUnicodeRoutine(const std::string& name) {
    return (!name.empty() && name.back() == 'W') || name.rfind("_w", 0) == 0;
}

TEST(ShippedBinariesTest, LoadOnWindows95AndNt4) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    ORV_NEED_SHIPPED(exe);
    ASSERT_TRUE(windowsBuildHas(builtDriver()));
    for (const std::string& file : {exe, builtDriver()}) {
        SCOPED_TRACE(file);
        std::string raw;
        const auto imports = PeImports(file, raw);
        EXPECT_NE(raw.find("MajorOSystemVersion\t4"), std::string::npos) << raw.substr(0, 2000);
        EXPECT_NE(raw.find("MajorSubsystemVersion\t4"), std::string::npos);
        EXPECT_NE(raw.find("MinorSubsystemVersion\t0"), std::string::npos);
        ASSERT_EQ(imports.count("KERNEL32.DLL"), 1u) << raw;
        EXPECT_EQ(imports.at("KERNEL32.DLL").count("LoadLibraryA"), 1u) << "the reading of the imports works";
        // Only libraries no copy in the start folder can stand in for: the
        // loader resolves imports before the program has left that folder,
        // and COMCTL32 is no known system library on the 95 family, NT 4
        // and 2000 (the program loads it later, by name).
        EXPECT_EQ(imports.count("COMCTL32.DLL"), 0u) << raw;
        for (const auto& [library, names] : imports) {
            EXPECT_TRUE(library == "KERNEL32.DLL" || library == "USER32.DLL" || library == "GDI32.DLL" ||
                        library == "ADVAPI32.DLL" || library == "MSVCRT.DLL")
                << "imports " << library;
            for (const char* late : {"CreateToolhelp32Snapshot", "Process32First", "Process32Next",
                                     "EnumProcesses", "EnumProcessModules", "GetModuleFileNameExA",
                                     "InitCommonControlsEx", "GetTickCount64", "SetDllDirectoryA",
                                     "HeapSetInformation"})
                EXPECT_EQ(names.count(late), 0u) << late << " imported from " << library;
            for (const std::string& name : names)
                EXPECT_FALSE(isUnicodeRoutine(name)) << name << " imported from " << library;
        }
    }
}

// The driver library, where a folder holds our own: its entry point by its
// plain name, and the mark that tells the program it is its own.
TEST(ShippedBinariesTest, DriverExportsItsEntryPointByPlainNameAndCarriesItsMark) {
    const std::string dll = builtDriver();
    ASSERT_TRUE(windowsBuildHas(dll));
    std::string raw;
    PeImports(dll, raw);
    EXPECT_NE(raw.find("getSQLDriverINTERBASE"), std::string::npos);
    EXPECT_EQ(raw.find("getSQLDriverINTERBASE@"), std::string::npos) << "a decorated name GetProcAddress cannot find";
    const auto resources = ReadPeResources(dll);
    const PeResource* mark = find(resources, "#10", "DBXORVANDELDRIVER");
    ASSERT_NE(mark, nullptr) << "no mark";
    EXPECT_EQ(mark->data, "Dazir Orvandel dbexpint, interface 2");
}

// Unpacked into a product's folder, every replacement accepted, the archive
// must replace none of the product's files: at its top only the program and
// its guide, named by the package; the samples in a folder of that name.
TEST(ShippedArchiveTest, FitsIntoAProductsFolder) {
    const std::string archive = windowsBuildDir() + "/archive/Dazir_Orvandel_Zedare_Morza-" ORV_VERSION_STRING ".zip";
    ASSERT_TRUE(windowsBuildHas(archive));
    const std::vector<std::string> entries = ZipEntries(archive);
    const std::vector<std::string> expected = {
        "Dazir_Orvandel_Zedare_Morza-LEIAME.txt",
        "Dazir_Orvandel_Zedare_Morza.exe",
        "Dazir_Orvandel_Zedare_Morza/dbxconnections.ini",
        "Dazir_Orvandel_Zedare_Morza/dbxdrivers.ini",
        "Dazir_Orvandel_Zedare_Morza/fbclient/dbxdrivers.ini",
    };
    EXPECT_EQ(entries, expected);
    for (const std::string& entry : entries) {
        const std::string top = folded(entry);
        for (const char* productFile :
             {"dbexpint.dll", "dbxconnections.ini", "dbxdrivers.ini", "gds32.dll", "fbclient.dll", "leiame.txt"})
            EXPECT_NE(top, productFile) << entry;
    }
    EXPECT_EQ(readWholeFileDenyWrite(shipped("Dazir_Orvandel_Zedare_Morza.exe")),
              readWholeFileDenyWrite(windowsBuildDir() + "/app/Dazir_Orvandel_Zedare_Morza.exe"));
}

struct VersionCase {
    bool sample;  // the sample package's build, else the default's
    const char* file;
    uint32_t fileType;  // VFT_APP, VFT_DLL
    const char* description;
    const char* internalName;
};

std::ostream& operator<<(std::ostream& out, const VersionCase& c) { return out << c.file; }

class ShippedVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Windows' Details tab: the project version, Portuguese (Brazil) in code page
// 1252, and exactly these strings: there is no company or copyright to state.
TEST_P(ShippedVersionTest, DetailsShowTheProjectVersionInBrazilianPortuguese) {
    const VersionCase& c = GetParam();
    const std::string build = c.sample ? sampleWindowsBuildDir() : windowsBuildDir();
    const std::string path = c.fileType == 2 ? builtDriver() : build + "/ship/" + c.file;
    ASSERT_TRUE(windowsBuildHas(path, c.sample ? "windows-sample" : "windows"));
    const auto resources = ReadPeResources(path);
    std::vector<const PeResource*> versions;
    for (const auto& r : resources)
        if (r.type == "#16") versions.push_back(&r);
    ASSERT_EQ(versions.size(), 1u) << "one version resource";
    EXPECT_EQ(versions[0]->name, "#1");
    EXPECT_EQ(versions[0]->language, kPortugueseBrazil);

    const PeVersionInfo info = ParsePeVersionInfo(versions[0]->data);
    const uint32_t ms = ORV_VERSION_MAJOR << 16 | ORV_VERSION_MINOR;
    const uint32_t ls = ORV_VERSION_PATCH << 16;
    EXPECT_EQ(info.fileVersionMs, ms);
    EXPECT_EQ(info.fileVersionLs, ls);
    EXPECT_EQ(info.productVersionMs, ms);
    EXPECT_EQ(info.productVersionLs, ls);
    EXPECT_EQ(info.fileFlags, 0u);
    EXPECT_EQ(info.fileOs, 4u) << "VOS__WINDOWS32";
    EXPECT_EQ(info.fileType, c.fileType);
    EXPECT_EQ(info.fileSubtype, 0u);
    EXPECT_EQ(info.fileDateMs, 0u);
    EXPECT_EQ(info.fileDateLs, 0u);

    const std::map<std::string, std::string> expected = {
        {"FileDescription", c.description},
        {"FileVersion", ORV_VERSION_STRING},
        {"InternalName", c.internalName},
        {"OriginalFilename", c.file},
        {"ProductName", "Dazir Orvandel"},
        {"ProductVersion", ORV_VERSION_STRING},
    };
    ASSERT_EQ(info.strings.size(), 1u);
    ASSERT_EQ(info.strings.count("041604E4"), 1u) << "block " << info.strings.begin()->first;
    EXPECT_EQ(info.strings.at("041604E4"), expected);
    const std::vector<std::pair<uint16_t, uint16_t>> translation = {{0x0416, 1252}};
    EXPECT_EQ(info.translations, translation);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, ShippedVersionTest,
    ::testing::Values(VersionCase{false, "Dazir_Orvandel_Zedare_Morza.exe", 1,
                                  "Atualiza Dazir Orvandel - modelos Zedare Morza", "Dazir_Orvandel_Zedare_Morza"},
                      VersionCase{false, "dbexpint.dll", 2, "Driver InterBase/Firebird do Dazir Orvandel", "dbexpint"},
                      // UTF-8 here: the strings are read from UTF-16.
                      VersionCase{true, "Dazir_Orvandel_Teska_Lumen.exe", 1,
                                  "Atualiza\xC3\xA7\xC3\xA3o Teska L\xC3\xBAmen - modelos Teska L\xC3\xBAmen",
                                  "Dazir_Orvandel_Teska_Lumen"}),
    [](const auto& value) {
        return std::string(value.param.sample ? "SampleProgram" : value.param.fileType == 1 ? "Program" : "Driver");
    });

// Two builds of one commit give the same bytes: no link time, no folder of
// the machine that built them.
TEST(ShippedBinariesTest, CarryNoTimeStampNorBuildFolder) {
    const std::string exe = shipped("Dazir_Orvandel_Zedare_Morza.exe");
    const std::string dll = builtDriver();
    ORV_NEED_SHIPPED(exe);
    const std::string buildDir = std::filesystem::canonical(windowsBuildDir()).string();
    for (const std::string& file : {exe, dll}) {
        SCOPED_TRACE(file);
        const PeTimeStamps stamps = ReadPeTimeStamps(file);
        EXPECT_EQ(stamps.header, 0u);
        EXPECT_EQ(stamps.exports, 0u);
        EXPECT_EQ(stamps.resources, 0u);
        const std::string bytes = readWholeFileDenyWrite(file);
        for (const std::string& folder : {std::string(ORV_SOURCE_DIR), buildDir})
            EXPECT_EQ(bytes.find(folder), std::string::npos) << folder << " occurs in the file";
    }
}

struct GuideCase {
    const char* label;
    bool sample;          // the sample package's build, else the default's
    const char* exe;      // the package's exe
    const char* program;  // the program's row in the table of files
    const char* models;   // the models, as the guide's first paragraph names them
    const char* log;
};

void PrintTo(const GuideCase& c, std::ostream* out) { *out << c.label; }

class DeployersGuideTest : public ::testing::TestWithParam<GuideCase> {};

// The deployer's guide opens in Notepad on any Windows: Windows-1252, CRLF.
// It is written from the package: its heading, models, program and log.
TEST_P(DeployersGuideTest, IsAWindowsTextNamingEveryShippedFileTheExitCodesAndTheLog) {
    const GuideCase& c = GetParam();
    const std::string build = c.sample ? sampleWindowsBuildDir() : windowsBuildDir();
    const std::string guideName = std::string(c.exe) + "-LEIAME.txt";
    const std::string guidePath = build + "/ship/" + guideName;
    ASSERT_TRUE(windowsBuildHas(guidePath, c.sample ? "windows-sample" : "windows"));
    const std::string guide = readWholeFileDenyWrite(guidePath);
    EXPECT_EQ(guide, readWholeFileDenyWrite(build + "/generated/LEIAME.txt"));
    for (size_t i = 0; i < guide.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(guide[i]);
        if (ch == '\n') {
            ASSERT_TRUE(i > 0 && guide[i - 1] == '\r') << "a bare LF at byte " << i;
        }
        if (ch == '\r') {
            ASSERT_TRUE(i + 1 < guide.size() && guide[i + 1] == '\n') << "a bare CR at byte " << i;
        }
        // The five bytes Windows-1252 leaves undefined; tabs and controls have no place either.
        const bool undefined = ch == 0x81 || ch == 0x8D || ch == 0x8F || ch == 0x90 || ch == 0x9D;
        ASSERT_FALSE(undefined || (ch < 0x20 && ch != '\r' && ch != '\n')) << "byte " << int(ch) << " at " << i;
    }
    ASSERT_GE(guide.size(), 2u);
    EXPECT_EQ(guide.substr(guide.size() - 2), "\r\n");
    EXPECT_NE(guide.find("Guia de instala\xE7\xE3o"), std::string::npos) << "not Windows-1252";
    size_t lineStart = 0;
    for (size_t end = guide.find("\r\n"); end != std::string::npos; end = guide.find("\r\n", lineStart)) {
        EXPECT_LE(end - lineStart, 80u) << "a line wider than 80 columns: " << guide.substr(lineStart, end - lineStart);
        lineStart = end + 2;
    }

    const std::filesystem::path ship = build + "/ship";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ship)) {
        if (!entry.is_regular_file() || entry.path().filename() == guideName) continue;
        std::string name = entry.path().lexically_relative(ship).string();
        for (char& ch : name)
            if (ch == '/') ch = '\\';
        // Its text beside it, or on the lines after a long name.
        EXPECT_TRUE(guide.find("\r\n  " + name + " ") != std::string::npos ||
                    guide.find("\r\n  " + name + "\r\n ") != std::string::npos)
            << "the guide does not say what " << name << " is";
    }
    for (const char* part : {"[OrvandelConnection]", "Database=", "User_Name=", "Password=",
                             "Copie o execut\xE1vel para a pasta do Dazir Orvandel, a que tem o\r\ndbxconnections.ini",
                             "ONDE O PROGRAMA PROCURA CADA BIBLIOTECA", "msvcrt.dll",
                             "\r\n  0  os modelos foram registrados\r\n", "\r\n  1  todos os outros casos",
                             c.program, c.models, c.log})
        EXPECT_NE(guide.find(part), std::string::npos) << part;
}

INSTANTIATE_TEST_SUITE_P(
    Packages, DeployersGuideTest,
    ::testing::Values(
        GuideCase{"ZedareMorza", false, "Dazir_Orvandel_Zedare_Morza",
                  "\r\n  Dazir_Orvandel_Zedare_Morza.exe  o pacote de atualiza\xE7\xE3o: vai na pasta do\r\n",
                  " os modelos de equipamento REP MORZA (2), MORZA 584 (9) e\r\nMORZA KIRO (15). Roda",
                  "%TEMP%\\Dazir_Orvandel_Zedare_Morza.log"},
        GuideCase{"TeskaLumen", true, "Dazir_Orvandel_Teska_Lumen",
                  "\r\n  Dazir_Orvandel_Teska_Lumen.exe   o pacote de atualiza\xE7\xE3o: vai na pasta do\r\n",
                  " os modelos de equipamento TESKA L\xDAMEN 10 (41) e TESKA 200\r\n(7). Roda",
                  "%TEMP%\\Dazir_Orvandel_Teska_Lumen.log"}),
    [](const ::testing::TestParamInfo<GuideCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::test
