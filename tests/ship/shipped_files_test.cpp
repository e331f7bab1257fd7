// What ships: the program as a Windows 95/NT 4 system loads it, the
// resources it carries, the archive a site unpacks, and the driver library
// the build still makes for a folder that holds our own. The names come from
// the package of the build under test; what each package's build ships is
// checked for every package build (support/package_builds.h).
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
#include "support/built_package.h"
#include "support/package_builds.h"
#include "support/pe_image.h"
#include "support/windows1252.h"
#include "support/zip_archive.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

std::string shipped(const std::string& file) { return windowsBuildDir() + "/ship/" + file; }
std::string builtDriver() { return windowsBuildDir() + "/driver/dbexpint.dll"; }

#define ORV_NEED_SHIPPED(path) ASSERT_TRUE(windowsBuildHas(path))

// The program the build under test ships, named by its package.
::testing::AssertionResult shippedProgram(std::string& exe) {
    BuiltPackage package;
    if (::testing::AssertionResult read = readBuiltPackage(windowsBuildDir(), package); !read) return read;
    exe = shipped(package.exeFile);
    return windowsBuildHas(exe);
}
#define ORV_NEED_PROGRAM(exe) \
    std::string exe;          \
    ASSERT_TRUE(shippedProgram(exe))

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
    ORV_NEED_PROGRAM(exe);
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
    ORV_NEED_PROGRAM(exe);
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
    ORV_NEED_PROGRAM(exe);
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
    ORV_NEED_PROGRAM(exe);
    const auto resources = ReadPeResources(exe);
    for (const auto& [name, file] :
         {std::pair<const char*, std::string>{"TFORM1", windowsBuildDir() + "/generated/Unit1.layout"},
          std::pair<const char*, std::string>{"TDM", std::string(ORV_SOURCE_DIR) + "/resources/Unit2.layout"}}) {
        const PeResource* layout = find(resources, "#10", name);
        ASSERT_NE(layout, nullptr) << name;
        EXPECT_EQ(layout->data, readWholeFileDenyWrite(file)) << name;
    }
}

// --- every package's build ---

std::string folded(const std::string& bytes) {
    std::string out = bytes;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A Windows-1252 text as UTF-16LE, as version resources hold their strings
// (right for ASCII and the Latin-1 letters).
std::string utf16(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

bool holds(const std::string& bytes, const std::string& text) {
    const std::string haystack = folded(bytes);
    return haystack.find(folded(text)) != std::string::npos || haystack.find(folded(utf16(text))) != std::string::npos;
}

std::vector<std::string> namesOf(const BuiltPackage& package) {
    std::vector<std::string> names = {package.exe, package.leftover, package.title, package.caption, package.heading};
    for (const PackageModel& model : package.models) names.push_back(model.name);
    return names;
}

// A package's build, and another's beside it.
class PackageFilesTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        ASSERT_TRUE(readBuiltPackage(GetParam(), own_));
        ASSERT_TRUE(readBuiltPackage(otherPackageBuild(GetParam()), other_));
        ASSERT_TRUE(windowsBuildHas(shipped(own_.exeFile)));
    }
    std::string shipped(const std::string& file) const { return GetParam() + "/ship/" + file; }

    BuiltPackage own_;
    BuiltPackage other_;
};

TEST_P(PackageFilesTest, ShipOnlyItsOwnProgram) {
    std::vector<std::string> programs;
    for (const auto& entry : std::filesystem::directory_iterator(GetParam() + "/ship"))
        if (entry.path().extension() == ".exe") programs.push_back(entry.path().filename().string());
    EXPECT_EQ(programs, std::vector<std::string>{own_.exeFile});
}

// What another package names (its exe and leftover, title, caption,
// heading, models) is nowhere in this package's files, in 8-bit text or in
// UTF-16, in any letter case; this package's own names are in its program.
// A name that is part of one of this package's, or of the product's, is no
// sign of the other; nor is one shorter than 6 characters, which may come
// by chance in the program's bytes or the guide's words.
TEST_P(PackageFilesTest, CarryNoNameOfAnotherPackage) {
    std::vector<std::string> ours = namesOf(own_);
    ours.push_back("Dazir Orvandel");
    std::vector<std::string> theirs;
    for (const std::string& name : namesOf(other_)) {
        const bool shared = std::any_of(ours.begin(), ours.end(), [&](const std::string& own) {
            return folded(own).find(folded(name)) != std::string::npos;
        });
        if (!shared && name.size() >= 6) theirs.push_back(name);
    }
    ASSERT_FALSE(theirs.empty()) << "the two packages share every name";
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(GetParam() + "/ship")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const std::string bytes = readWholeFileDenyWrite(entry.path().string());
        for (const std::string& name : theirs) EXPECT_FALSE(holds(bytes, name)) << entry.path() << " holds " << name;
    }
    EXPECT_GE(files, 5u) << "the program, its guide and three definitions files";

    const std::string exe = readWholeFileDenyWrite(shipped(own_.exeFile));
    std::vector<std::string> inProgram = {own_.leftover, own_.title};
    for (const PackageModel& model : own_.models) inProgram.push_back(model.name);
    for (const std::string& own : inProgram) EXPECT_TRUE(holds(exe, own)) << "the program holds no " << own;
}

TEST_P(PackageFilesTest, ManifestAndLayoutAreThePackages) {
    const auto resources = ReadPeResources(shipped(own_.exeFile));
    const PeResource* manifest = find(resources, "#24", "#1");
    ASSERT_NE(manifest, nullptr) << "no application manifest";
    const std::string& xml = manifest->data;
    EXPECT_NE(xml.find("<assemblyIdentity type=\"win32\" name=\"" + own_.exe + "\" version=\"1.0.0.0\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
    const PeResource* layout = find(resources, "#10", "TFORM1");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->data, readWholeFileDenyWrite(GetParam() + "/generated/Unit1.layout"));
}

INSTANTIATE_TEST_SUITE_P(Packages, PackageFilesTest, ::testing::ValuesIn(packageBuildDirs()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return packageBuildName(p.param); });

// A routine the 95 family lacks or only stubs: the Unicode ones (the A and
// W pairs of the system's libraries, and the runtime's wide ones).
bool isUnicodeRoutine(const std::string& name) {
    return (!name.empty() && name.back() == 'W') || name.rfind("_w", 0) == 0;
}

TEST(ShippedBinariesTest, LoadOnWindows95AndNt4) {
    ORV_NEED_PROGRAM(exe);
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
// its guide, named by the package; the samples in a folder of that name. It
// is the one archive of its build's folder: none of another package, or of
// another version, is left beside it.
TEST_P(PackageFilesTest, ArchiveFitsIntoAProductsFolder) {
    const std::string name = own_.exe + "-" ORV_VERSION_STRING ".zip";
    const std::string archive = GetParam() + "/archive/" + name;
    ASSERT_TRUE(windowsBuildHas(archive));
    std::vector<std::string> archives;
    for (const auto& entry : std::filesystem::directory_iterator(GetParam() + "/archive"))
        archives.push_back(entry.path().filename().string());
    EXPECT_EQ(archives, std::vector<std::string>{name});
    const std::vector<std::string> entries = ZipEntries(archive);
    const std::vector<std::string> expected = {
        own_.exe + "-LEIAME.txt",
        own_.exeFile,
        own_.exe + "/dbxconnections.ini",
        own_.exe + "/dbxdrivers.ini",
        own_.exe + "/fbclient/dbxdrivers.ini",
    };
    EXPECT_EQ(entries, expected);
    for (const std::string& entry : entries) {
        const std::string top = folded(entry);
        for (const char* productFile :
             {"dbexpint.dll", "dbxconnections.ini", "dbxdrivers.ini", "gds32.dll", "fbclient.dll", "leiame.txt"})
            EXPECT_NE(top, productFile) << entry;
    }
    EXPECT_EQ(readWholeFileDenyWrite(shipped(own_.exeFile)), readWholeFileDenyWrite(own_.program()));
}

struct VersionCase {
    std::string label;
    std::string build;  // a package's build, whose program it is; empty: the driver library
};

std::ostream& operator<<(std::ostream& out, const VersionCase& c) { return out << c.label; }

// The driver, and each package's program.
std::vector<VersionCase> versionCases() {
    std::vector<VersionCase> cases = {{"Driver", ""}};
    for (const std::string& dir : packageBuildDirs()) cases.push_back({"Program_" + packageBuildName(dir), dir});
    return cases;
}

// What a program's Details tab shows of its package, in UTF-8 (the strings
// are read from UTF-16): the title, then the package's name, the caption's
// part after the product's.
std::string descriptionOf(const BuiltPackage& package) {
    const std::string product = "Dazir Orvandel - ";
    const std::string name =
        package.caption.rfind(product, 0) == 0 ? package.caption.substr(product.size()) : package.caption;
    return utf8FromWindows1252(package.title + " - modelos " + name);
}

class ShippedVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Windows' Details tab: the project version, Portuguese (Brazil) in code page
// 1252, and exactly these strings: there is no company or copyright to state.
TEST_P(ShippedVersionTest, DetailsShowTheProjectVersionInBrazilianPortuguese) {
    const VersionCase& c = GetParam();
    BuiltPackage package;
    if (!c.build.empty()) {
        ASSERT_TRUE(readBuiltPackage(c.build, package));
    }
    const bool driver = c.build.empty();
    const std::string file = driver ? "dbexpint.dll" : package.exeFile;
    const std::string path = driver ? builtDriver() : c.build + "/ship/" + file;
    ASSERT_TRUE(windowsBuildHas(path));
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
    EXPECT_EQ(info.fileType, driver ? 2u : 1u) << "VFT_DLL or VFT_APP";
    EXPECT_EQ(info.fileSubtype, 0u);
    EXPECT_EQ(info.fileDateMs, 0u);
    EXPECT_EQ(info.fileDateLs, 0u);

    const std::map<std::string, std::string> expected = {
        {"FileDescription", driver ? "Driver InterBase/Firebird do Dazir Orvandel" : descriptionOf(package)},
        {"FileVersion", ORV_VERSION_STRING},
        {"InternalName", driver ? "dbexpint" : package.exe},
        {"OriginalFilename", file},
        {"ProductName", "Dazir Orvandel"},
        {"ProductVersion", ORV_VERSION_STRING},
    };
    ASSERT_EQ(info.strings.size(), 1u);
    ASSERT_EQ(info.strings.count("041604E4"), 1u) << "block " << info.strings.begin()->first;
    EXPECT_EQ(info.strings.at("041604E4"), expected);
    const std::vector<std::pair<uint16_t, uint16_t>> translation = {{0x0416, 1252}};
    EXPECT_EQ(info.translations, translation);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedVersionTest, ::testing::ValuesIn(versionCases()),
                         [](const auto& value) { return value.param.label; });

// Two builds of one commit give the same bytes: no link time, no folder of
// the machine that built them.
TEST(ShippedBinariesTest, CarryNoTimeStampNorBuildFolder) {
    ORV_NEED_PROGRAM(exe);
    const std::string dll = builtDriver();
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

// A package's build, for its guide.
class DeployersGuideTest : public PackageFilesTest {};

// The deployer's guide opens in Notepad on any Windows: Windows-1252, CRLF.
// It is written from the package: its heading, models, program and log.
TEST_P(DeployersGuideTest, IsAWindowsTextNamingEveryShippedFileTheExitCodesAndTheLog) {
    const std::string build = GetParam();
    const std::string guideName = own_.exe + "-LEIAME.txt";
    const std::string guidePath = build + "/ship/" + guideName;
    ASSERT_TRUE(windowsBuildHas(guidePath));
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
                             "\r\n  0  os modelos foram registrados\r\n", "\r\n  1  todos os outros casos"})
        EXPECT_NE(guide.find(part), std::string::npos) << part;

    // The package's parts: the heading, its description in capitals; the
    // program's row, its text at column 36 or below a long name; the models
    // as the first paragraph names them; the log.
    const std::string product = "Dazir Orvandel - ";
    const std::string packageName =
        own_.caption.rfind(product, 0) == 0 ? own_.caption.substr(product.size()) : own_.caption;
    EXPECT_EQ(guide.substr(0, guide.find("\r\n")), upperCase1252(own_.title + " - modelos " + packageName));
    const std::string column(35, ' ');
    std::string row = "\r\n  " + own_.exeFile;
    row += row.size() <= 35 ? std::string(37 - row.size(), ' ') : "\r\n" + column;
    row += "o pacote de atualiza\xE7\xE3o: vai na pasta do\r\n" + column + "Dazir Orvandel\r\n";
    EXPECT_NE(guide.find(row), std::string::npos) << row;
    std::string models = own_.models.size() == 1 ? " o modelo de equipamento " : " os modelos de equipamento ";
    for (std::size_t i = 0; i < own_.models.size(); ++i) {
        if (i > 0) models += i + 1 == own_.models.size() ? " e " : ", ";
        models += own_.models[i].name + " (" + std::to_string(own_.models[i].code) + ")";
    }
    models += ". Roda";
    std::string unwrapped = guide;
    for (std::size_t at = unwrapped.find("\r\n"); at != std::string::npos; at = unwrapped.find("\r\n", at))
        unwrapped.replace(at, 2, " ");
    EXPECT_NE(unwrapped.find(models), std::string::npos) << models;
    EXPECT_NE(guide.find("%TEMP%\\" + own_.logName), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Packages, DeployersGuideTest, ::testing::ValuesIn(packageBuildDirs()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return packageBuildName(p.param); });

}  // namespace
}  // namespace orv::test
