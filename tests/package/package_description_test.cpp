// The package descriptions the build reads (cmake/Package.cmake, run here as
// cmake -P cmake/ReadPackage.cmake): every fault named by file and line, and
// what a good description gives the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/firebird_db.h"
#include "support/native_program.h"
#include "support/wine_process.h"

namespace orv::test {
namespace {

using namespace std::chrono_literals;

// Runs the CMake package reader as a separate process on small description files and compares its
// error lines, generated files and SQL statements with what is expected. Many cases are edits of
// one valid description: helpers return a changed copy of its lines, joined turns them into text,
// and readPackage runs the script on the written file. Refusals are checked through faultLines,
// accepted texts in the generated files, and statements by statementsOf, which builds and runs a
// probe. One test takes its expectations from a Firebird server, and the last ones run the whole
// configure step.
const std::string kSource = ORV_SOURCE_DIR;

// A valid description, line by line.
const std::vector<std::string> kGood = {
    "exe = Pacote_Teste",                     // 1
    "title = Atualiza Teste",                 // 2
    "caption = Dazir Orvandel - Teste",       // 3
    "heading = Instalando Teste, aguarde...", // 4
    "leftover = Pacote_Teste.tmp",            // 5
    "model = TESTE 1, 1",                     // 6
    "model = TESTE 2, 2",                     // 7
};

// Lines count from 1, as in the reader's faults, so replaced(6, ...) changes index 5. A line
// outside 1 to 7 makes at() throw; 0 wraps to a huge index and throws too.
std::vector<std::string> replaced(size_t line, const std::string& text) {
    std::vector<std::string> lines = kGood;
    lines.at(line - 1) = text;
    return lines;
}

std::vector<std::string> appended(const std::vector<std::string>& more) {
    std::vector<std::string> lines = kGood;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

std::vector<std::string> without(std::vector<size_t> dropped) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < kGood.size(); ++i) {
        bool drop = false;
        // An index is one less than its line number, hence i + 1. The flag is kept once set, so
        // the order of the dropped lines does not matter and a repeated one does no harm.
        for (size_t d : dropped) drop = drop || d == i + 1;
        if (!drop) lines.push_back(kGood[i]);
    }
    return lines;
}

// The last line gets the line end too, so two joined texts can be put one after the other without
// merging lines. No lines at all give an empty text.
std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

std::vector<std::string> models(int count) {
    std::vector<std::string> lines = without({6, 7});
    for (int i = 1; i <= count; ++i) lines.push_back("model = TESTE " + std::to_string(i) + ", " + std::to_string(i));
    return lines;
}

// The good description with these two model names on lines 6 and 7.
std::vector<std::string> twoModels(const std::string& first, const std::string& second) {
    std::vector<std::string> lines = replaced(6, "model = " + first + ", 1");
    lines.at(6) = "model = " + second + ", 2";
    return lines;
}

// An empty `out` leaves the output option off the command line. The result carries the exit code
// and both output streams, and the callers judge them; nothing is checked here.
ProgramResult readPackage(const std::string& file, const std::string& out = "") {
    std::vector<std::string> argv = {ORV_CMAKE_COMMAND, "-DORV_PACKAGE=" + file};
    if (!out.empty()) argv.push_back("-DORV_PACKAGE_OUT=" + out);
    // CMake gives a script only the -D values that stand before -P, so the options must be added
    // first.
    argv.push_back("-P");
    argv.push_back(kSource + "/cmake/ReadPackage.cmake");
    return runProgram(argv, 120s);
}

// The program's statements of the models a description gave (the header in
// `generated`): the probe built against it and run, one C literal a line.
std::string statementsOf(const std::string& generated) {
    // The probe is built inside the generated folder, so each caller's binary lies beside the
    // header it was compiled against.
    const std::string probe = generated + "/model_statements_probe";
    // The generated folder is on the include path for the package's own headers and the source
    // folder for ui/model_statements.h. With -Werror, a generated header that merely draws a
    // warning fails the build, and so the test.
    const ProgramResult built =
        runProgram({ORV_CXX_COMPILER, "-std=c++17", "-Wall", "-Wextra", "-Werror", "-I" + generated, "-I" + kSource,
                    kSource + "/tests/package/model_statements_probe.cpp", "-o", probe},
                   120s);
    // ASSERT macros need a function returning void, so a failed build is recorded with EXPECT and
    // an empty text is returned. A caller that searches it for a statement then fails as well.
    EXPECT_EQ(built.exitCode, 0) << built.err;
    if (built.exitCode != 0) return {};
    const ProgramResult run = runProgram({probe}, 30s);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run.out;
}

// The lines of the reader's output that name the file.
std::vector<std::string> faultLines(const std::string& output, const std::string& file) {
    // Keeps the lines that begin with the file's path and a colon and cuts that prefix off:
    // "package.txt:8: expected key = value" becomes "8: expected key = value". Other output of
    // CMake is dropped, and the order of the faults is kept.
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(file + ":", 0) == 0) lines.push_back(line.substr(file.size() + 1));
    return lines;
}

// One expected fault; the test builds "line: text" from it and compares the whole string.
struct Fault {
    int line;
    std::string text;
};

// A description that must be refused, with its complete list of faults.
struct BadCase {
    const char* label;
    std::string description;
    // In the order the reader prints them. The list is compared as a whole, so one more, one fewer
    // or two swapped faults fail the case.
    std::vector<Fault> faults;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase.
// Without it a failing case would be shown as a dump of the object's bytes.
void PrintTo(const BadCase& c, std::ostream* out) { *out << c.label; }

// One character past the 40 a model name may have.
const std::string kLongName(41, 'N');
const std::string kKeys = "(the keys are exe, title, caption, heading, leftover and model)";
// Starts with a space because it is put straight after the character that was refused.
const std::string kFileNameSet = " (letters A-Z a-z, digits, _ - and . only)";
const std::string kAlike = " only in letter case or accents, which a site's column may not tell apart";

// "the model "<second>" differs from "<first>" (line <line>) only in ..."
std::string alike(const std::string& second, const std::string& first, int line) {
    return "the model \"" + second + "\" differs from \"" + first + "\" (line " + std::to_string(line) + ")" + kAlike;
}

// The widths in the cases come to 15 pixels for a W and 5 for an i. So 24 W make 360 and are
// refused while 23 make 345 and fit; 71 i make 355, one over the limit, and 70 make 350.
std::string heading(int width, const std::string& text) {
    return "the heading \"" + text + "\" is " + std::to_string(width) +
           " pixels wide in 15-pixel bold Arial, wider than the 354 its button shows";
}

// 49 characters each, in more bytes of UTF-8.
const std::string kTitle49 = "Atualização Teska Lúmen " + std::string(25, 'T');
// 29 characters of text and 20 C make 49, one over the limit of 48, though the ú makes it 50
// bytes. The padding is ASCII and stands last, so the accepted cases can cut one byte and get
// exactly 48 characters.
const std::string kCaption49 = "Dazir Orvandel - Teska Lúmen " + std::string(20, 'C');

const BadCase kBadCases[] = {
    {"MissingKey", joined(without({4})), {{6, "no heading line in the description"}}},
    {"EmptyFile", "", {{1, "no exe line in the description"}, {1, "no title line in the description"},
                       {1, "no caption line in the description"}, {1, "no heading line in the description"},
                       {1, "no leftover line in the description"}, {1, "no model line in the description"}}},
    {"RepeatedKey", joined(appended({"title = Outra"})), {{8, "a second title line (the first is on line 2)"}}},
    {"UnknownKey", joined(appended({"version = 2"})), {{8, "unknown key \"version\" " + kKeys}}},
    {"UnknownKeyAfterCommentsAndBlankLines", "# Pacote\r\n\r\n" + joined(appended({"", "  # x = 1", "versao = 2"})),
     {{12, "unknown key \"versao\" " + kKeys}}},
    {"KeyInCapitals", joined(replaced(1, "Exe = Pacote_Teste")),
     {{1, "unknown key \"Exe\" " + kKeys}, {7, "no exe line in the description"}}},
    {"LineWithoutEquals", joined(appended({"model TESTE 3, 3"})), {{8, "expected key = value"}}},
    {"EmptyText", joined(replaced(2, "title =")), {{2, "title has no value"}}},
    {"TextOutsideWindows1252", joined(replaced(3, "caption = Teste \u2713")),
     {{3, "the caption holds \"\u2713\" (U+2713), which Windows-1252 cannot hold"}}},
    {"TextWithAnUnassignedByte", joined(replaced(4, "heading = Teste \u0081")),
     {{4, "the heading holds \"\u0081\" (U+0081), which Windows-1252 cannot hold"}}},
    {"TextWithAControlCharacter", joined(replaced(2, "title = Atualiza\tTeste")),
     {{2, "the title holds a control character (U+0009)"}}},
    {"NotUtf8", joined(replaced(3, "caption = Teste \xE7")),
     {{3, "the line is not UTF-8 text"}, {7, "no caption line in the description"}}},
    {"ExeInAFolder", joined(replaced(1, "exe = pacotes\\Pacote_Teste")),
     {{1, "the exe \"pacotes\\Pacote_Teste\" is not a plain file name: it holds \\" + kFileNameSet}}},
    {"ExeOnADrive", joined(replaced(1, "exe = C:Pacote_Teste")),
     {{1, "the exe \"C:Pacote_Teste\" is not a plain file name: it holds :" + kFileNameSet}}},
    {"ExeEndingInADot", joined(replaced(1, "exe = Pacote_Teste.")),
     {{1, "the exe \"Pacote_Teste.\" is not a plain file name: it ends with a dot"}}},
    {"ExeNamedLikeADevice", joined(replaced(1, "exe = con")),
     {{1, "the exe \"con\" is not a plain file name: CON is a device name"}}},
    {"ExeTooLong", joined(replaced(1, "exe = " + std::string(252, 'P'))),
     {{1, "the exe \"" + std::string(252, 'P') + "\" is longer than 64 characters"}}},
    {"LeftoverInAFolder", joined(replaced(5, "leftover = tmp/Pacote_Teste.tmp")),
     {{5, "the leftover \"tmp/Pacote_Teste.tmp\" is not a plain file name: it holds /" + kFileNameSet}}},
    {"LeftoverWithAWildcard", joined(replaced(5, "leftover = Pacote_*.tmp")),
     {{5, "the leftover \"Pacote_*.tmp\" is not a plain file name: it holds *" + kFileNameSet}}},
    {"ExeWithAnApostrophe", joined(replaced(1, "exe = Dazir_D'Orvandel")),
     {{1, "the exe \"Dazir_D'Orvandel\" is not a plain file name: it holds '" + kFileNameSet}}},
    {"ExeWithASpace", joined(replaced(1, "exe = Pacote Teste")),
     {{1, "the exe \"Pacote Teste\" is not a plain file name: it holds a space" + kFileNameSet}}},
    {"ExeWithAnAccentedLetter", joined(replaced(1, "exe = Pacote_Ação")),
     {{1, "the exe \"Pacote_Ação\" is not a plain file name: it holds \"ç\" (U+00E7)" + kFileNameSet}}},
    {"LeftoverWithAShellCharacter", joined(replaced(5, "leftover = Pacote&Teste.tmp")),
     {{5, "the leftover \"Pacote&Teste.tmp\" is not a plain file name: it holds &" + kFileNameSet}}},
    {"ExeStartingWithAHyphen", joined(replaced(1, "exe = -Pacote_Teste")),
     {{1, "the exe \"-Pacote_Teste\" is not a plain file name: it starts with -"}}},
    {"LeftoverStartingWithADot", joined(replaced(5, "leftover = .Pacote_Teste.tmp")),
     {{5, "the leftover \".Pacote_Teste.tmp\" is not a plain file name: it starts with ."}}},
    {"LeftoverEndingInADot", joined(replaced(5, "leftover = Pacote_Teste.tmp.")),
     {{5, "the leftover \"Pacote_Teste.tmp.\" is not a plain file name: it ends with a dot"}}},
    {"LeftoverNamedLikeADeviceWithAnExtension", joined(replaced(5, "leftover = Com1.tmp")),
     {{5, "the leftover \"Com1.tmp\" is not a plain file name: COM1 is a device name"}}},
    {"ExeNamedLikeAPrinterPort", joined(replaced(1, "exe = lpt0")),
     {{1, "the exe \"lpt0\" is not a plain file name: LPT0 is a device name"}}},
    {"ExeJustTooLong", joined(replaced(1, "exe = " + std::string(65, 'P'))),
     {{1, "the exe \"" + std::string(65, 'P') + "\" is longer than 64 characters"}}},
    {"LeftoverTooLong", joined(replaced(5, "leftover = " + std::string(65, 'P') + ".tmp")),
     {{5, "the leftover \"" + std::string(65, 'P') + ".tmp\" is longer than 68 characters"}}},
    {"TitleTooLong", joined(replaced(2, "title = " + kTitle49)),
     {{2, "the title \"" + kTitle49 + "\" is longer than 48 characters"}}},
    {"CaptionTooLong", joined(replaced(3, "caption = " + kCaption49)),
     {{3, "the caption \"" + kCaption49 + "\" is longer than 48 characters"}}},
    // Widths in whole pixels: 46 characters, but many wide ones.
    {"HeadingTooWide", joined(replaced(4, "heading = Instalando os modelos Zedare Morza, aguarde...")),
     {{4, heading(375, "Instalando os modelos Zedare Morza, aguarde...")}}},
    {"HeadingOfWideLettersTooWide", joined(replaced(4, "heading = " + std::string(24, 'W'))),
     {{4, heading(360, std::string(24, 'W'))}}},
    {"HeadingOfNarrowLettersTooWide", joined(replaced(4, "heading = " + std::string(71, 'i'))),
     {{4, heading(355, std::string(71, 'i'))}}},
    {"LeftoverIsTheProgramItself", joined(replaced(5, "leftover = PACOTE_TESTE.exe")),
     {{5, "the leftover \"PACOTE_TESTE.exe\" is the package's own executable: it would end itself"}}},
    {"ModelWithoutCode", joined(replaced(6, "model = TESTE 1")), {{6, "expected model = name, code"}}},
    {"EmptyModelName", joined(replaced(6, "model =  , 1")), {{6, "the model name is empty"}}},
    {"LongModelName", joined(replaced(6, "model = " + kLongName + ", 1")),
     {{6, "the model name \"" + kLongName + "\" is longer than 40 characters"}}},
    {"ModelNameWithAQuote", joined(replaced(6, "model = TESTE' OR ''='', 1")),
     {{6, "the model name \"TESTE' OR ''=''\" holds a quote"}}},
    {"ModelNameWithADoubleQuote", joined(replaced(6, "model = TESTE \"1\", 1")),
     {{6, "the model name \"TESTE \"1\"\" holds a quote"}}},
    {"ModelNameWithAControlCharacter", joined(replaced(6, "model = TESTE\t1, 1")),
     {{6, "the model name holds a control character (U+0009)"}}},
    {"ModelNameOutsideWindows1252", joined(replaced(6, "model = TESTE \u0394, 1")),
     {{6, "the model name holds \"\u0394\" (U+0394), which Windows-1252 cannot hold"}}},
    {"CodeWithAFraction", joined(replaced(6, "model = TESTE 1, 1.5")),
     {{6, "the code \"1.5\" of the model \"TESTE 1\" is not a whole number"}}},
    {"CodeInWords", joined(replaced(6, "model = TESTE 1, um")),
     {{6, "the code \"um\" of the model \"TESTE 1\" is not a whole number"}}},
    {"CodeMissingAfterTheComma", joined(replaced(6, "model = TESTE 1,")),
     {{6, "the code \"\" of the model \"TESTE 1\" is not a whole number"}}},
    {"CodeTooLarge", joined(replaced(6, "model = TESTE 1, 2147483648")),
     {{6, "the code \"2147483648\" of the model \"TESTE 1\" is out of range (-2147483648 to 2147483647)"}}},
    {"ModelNamedTwice", joined(appended({"model = TESTE 1, 9"})),
     {{8, "the model \"TESTE 1\" is named twice (first on line 6)"}}},
    {"ModelNamesDifferingInCase", joined(twoModels("Morza Kiro", "MORZA KIRO")),
     {{7, alike("MORZA KIRO", "Morza Kiro", 6)}}},
    {"ModelNamesDifferingInAccents", joined(twoModels("Açaí", "ACAI")), {{7, alike("ACAI", "Açaí", 6)}}},
    {"ModelNamesDifferingInEveryAccentedLetter",
     joined(twoModels("àáâãäå ç èéêë ìíîï ð ñ òóôõöø ùúûü ýÿ", "AAAAAA C EEEE IIII D N OOOOOO UUUU YY")),
     {{7, alike("AAAAAA C EEEE IIII D N OOOOOO UUUU YY", "àáâãäå ç èéêë ìíîï ð ñ òóôõöø ùúûü ýÿ", 6)}}},
    {"ModelNamesDifferingInOtherMarkedLetters", joined(twoModels("ŠŽŸ šžÿ", "szy SZY")),
     {{7, alike("szy SZY", "ŠŽŸ šžÿ", 6)}}},
    {"ModelNamesDifferingInLigatures", joined(twoModels("STRAßE ÆON ŒUVRE", "strasse aeon oeuvre")),
     {{7, alike("strasse aeon oeuvre", "STRAßE ÆON ŒUVRE", 6)}}},
    {"ModelNamesAlikeInUnicodeCollations", joined(twoModels("MARCA™ …", "marcatm ...")),
     {{7, alike("marcatm ...", "MARCA™ …", 6)}}},
    {"ModelNamesAlikeInWinPtbr", joined(twoModels("CÆSAR ÞOR ßA 1° ¼ ¾", "casar tor sa 1o 1 3")),
     {{7, alike("casar tor sa 1o 1 3", "CÆSAR ÞOR ßA 1° ¼ ¾", 6)}}},
    {"ModelNamesDifferingInOrdinalsAndSuperscripts", joined(twoModels("Nº 1ª M¹²³", "NO 1A M123")),
     {{7, alike("NO 1A M123", "Nº 1ª M¹²³", 6)}}},
    {"ModelNamesDifferingInInvisibleCharacters", joined(twoModels("MOR\u00ADZA\u00A0KIRO", "MORZA KIRO")),
     {{7, alike("MORZA KIRO", "MOR\u00ADZA\u00A0KIRO", 6)}}},
    {"LaterModelsAlikeEarlierOnes", joined(appended({"model = teste 1, 3", "model = Teste 2, 4"})),
     {{8, alike("teste 1", "TESTE 1", 6)}, {9, alike("Teste 2", "TESTE 2", 7)}}},
    {"NoModel", joined(without({6, 7})), {{5, "no model line in the description"}}},
    {"MoreThanFiftyModels", joined(models(51)), {{56, "more than 50 models"}}},
};

// GoogleTest makes a new fixture object for each case, so each has a TestDir of its own and a
// header left by one case cannot be taken for another's.
class BadDescriptionTest : public ::testing::TestWithParam<BadCase> {
protected:
    TestDir dir_;
};

// A nonzero exit code alone would also come from a script that broke, so the exact fault lines and
// the closing message are required too.
TEST_P(BadDescriptionTest, FailsNamingTheFileTheLineAndTheFault) {
    const BadCase& c = GetParam();
    const std::string file = dir_.file("package.txt");
    writeBytes(file, c.description);

    // The output folder is named even though the run must fail; otherwise finding no header at the
    // end would prove nothing.
    const ProgramResult result = readPackage(file, dir_.file("generated"));
    EXPECT_NE(result.exitCode, 0);
    std::vector<std::string> expected;
    // Gives the form faultLines returns, such as "6: the model name is empty".
    for (const Fault& fault : c.faults) expected.push_back(std::to_string(fault.line) + ": " + fault.text);
    EXPECT_EQ(faultLines(result.err, file), expected) << result.err;
    EXPECT_NE(result.err.find("The package description is not valid"), std::string::npos) << result.err;
    // A stream whose file could not be opened is not good(), so this holds only while the header
    // does not exist. A build must not find a header from a refused description.
    EXPECT_FALSE(std::ifstream(dir_.file("generated/orv_package.h")).good()) << "nothing is generated";
}

INSTANTIATE_TEST_SUITE_P(Faults, BadDescriptionTest, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.label); });

// A description that must be accepted, with one piece of text its result must contain.
struct GoodCase {
    const char* label;
    std::string description;
    std::string generated;  // a line of orv_package.h or orv_package_models.h, or a statement
};

void PrintTo(const GoodCase& c, std::ostream* out) { *out << c.label; }

// The longest exe name taken. With ".tmp" it makes 68 characters, which is the limit for a
// leftover.
const std::string k64(64, 'P');

// At the bounds, and near the refusals without reaching them.
const GoodCase kGoodCases[] = {
    {"ExeOfSixtyFourCharacters", joined(replaced(1, "exe = " + k64)), "#define ORV_PACKAGE_EXE \"" + k64 + "\""},
    {"LeftoverOfSixtyEightCharacters", joined(replaced(5, "leftover = " + k64 + ".tmp")),
     "#define ORV_PACKAGE_LEFTOVER \"" + k64 + ".tmp\""},
    {"FileNamesOfEveryCharacterTaken", joined(replaced(5, "leftover = is-Az_09.x.TMP")),
     "#define ORV_PACKAGE_LEFTOVER \"is-Az_09.x.TMP\""},
    {"ExeThatOnlyStartsLikeADevice", joined(replaced(1, "exe = CONSOLE")), "#define ORV_PACKAGE_EXE \"CONSOLE\""},
    {"LeftoverThatOnlyStartsLikeADevice", joined(replaced(5, "leftover = COM10.tmp")),
     "#define ORV_PACKAGE_LEFTOVER \"COM10.tmp\""},
    {"ExeWithDotsAndHyphensInside", joined(replaced(1, "exe = Pacote-Teste.v2")),
     "#define ORV_PACKAGE_EXE_FILE \"Pacote-Teste.v2.exe\""},
    {"TitleOfFortyEightCharacters", joined(replaced(2, "title = " + kTitle49.substr(0, kTitle49.size() - 1))),
     "#define ORV_PACKAGE_TITLE \"Atualiza\\347\\343o Teska L\\372men " + std::string(24, 'T') + "\""},
    {"CaptionOfFortyEightCharacters", joined(replaced(3, "caption = " + kCaption49.substr(0, kCaption49.size() - 1))),
     "#define ORV_PACKAGE_CAPTION \"Dazir Orvandel - Teska L\\372men " + std::string(19, 'C') + "\""},
    {"HeadingOfWideLettersThatFits", joined(replaced(4, "heading = " + std::string(23, 'W'))),
     "#define ORV_PACKAGE_HEADING \"" + std::string(23, 'W') + "\""},
    {"HeadingOfNarrowLettersThatFits", joined(replaced(4, "heading = " + std::string(70, 'i'))),
     "#define ORV_PACKAGE_HEADING \"" + std::string(70, 'i') + "\""},
    {"LongerHeadingThatFits", joined(replaced(4, "heading = Instalando os modelos Zedare, aguarde...")),
     "#define ORV_PACKAGE_HEADING \"Instalando os modelos Zedare, aguarde...\""},
    // Told apart by any collation: another character, another spacing, a
    // letter of its own (thorn).
    {"ModelNamesAlikeOnlyToTheEye", joined(appended({"model = TESTE 0, 3", "model = TESTE  1, 4", "model = TESTE-1, 5",
                                                     "model = ÞOR, 6", "model = POR, 7"})),
     "VALUES ('TESTE  1', 4)"},
};

// As for the refused cases, one TestDir for each case keeps the generated files apart.
class GoodCaseTest : public ::testing::TestWithParam<GoodCase> {
protected:
    TestDir dir_;
};

// Runs the reader and the probe, then looks for the expected text in what both gave.
TEST_P(GoodCaseTest, IsAccepted) {
    const GoodCase& c = GetParam();
    const std::string file = dir_.file("package.txt");
    writeBytes(file, c.description);
    const std::string out = dir_.file("generated");
    const ProgramResult result = readPackage(file, out);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Exit code 0 is not enough: a line that names the file as faulty must not appear in a
    // successful run either.
    EXPECT_EQ(faultLines(result.err, file), std::vector<std::string>{}) << result.err;
    // The two headers and the probe's output are put into one text, so a case can name a #define
    // or a statement without saying where it comes from. This also compiles the headers for each
    // accepted case.
    const std::string generated =
        test::readBytes(out + "/orv_package.h") + test::readBytes(out + "/orv_package_models.h") + statementsOf(out);
    // Holds for any accepted description, so a failure here points at the generated header as a
    // whole and not at the case's own text.
    EXPECT_NE(generated.find("#define ORV_PACKAGE_MODEL_COUNT"), std::string::npos) << generated;
    EXPECT_NE(generated.find(c.generated), std::string::npos) << c.generated << "\n" << generated;
}

INSTANTIATE_TEST_SUITE_P(Accepted, GoodCaseTest, ::testing::ValuesIn(kGoodCases),
                         [](const ::testing::TestParamInfo<GoodCase>& p) { return std::string(p.param.label); });

// Every printable ASCII character inside an exe and a leftover: only letters,
// digits, _ - and . are taken, each other one is named.
TEST(PackageFileNameTest, TakesOnlyLettersDigitsUnderscoresHyphensAndDots) {
    TestDir dir;
    const std::string file = dir.file("package.txt");
    for (char c = ' '; c <= '~'; ++c) {
        const bool taken = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
        // The character stands between two words because other rules apply at the ends: a leading
        // hyphen or dot and a trailing dot are refused, and spaces around a value are trimmed.
        const std::string exe = std::string("Pacote") + c + "Teste";
        std::vector<std::string> lines = replaced(1, "exe = " + exe);
        lines.at(4) = "leftover = " + exe + ".tmp";
        writeBytes(file, joined(lines));
        const ProgramResult result = readPackage(file);
        // Stays empty for a character that is taken, and the comparison below then requires that
        // no fault is printed.
        std::vector<std::string> expected;
        if (!taken) {
            // A space is named in words, since it could not be seen in the message; any other
            // character is shown as it is, so & gives "it holds &" and then the allowed set.
            const std::string held = (c == ' ' ? std::string("a space") : std::string(1, c)) + kFileNameSet;
            expected = {"1: the exe \"" + exe + "\" is not a plain file name: it holds " + held,
                        "5: the leftover \"" + exe + ".tmp\" is not a plain file name: it holds " + held};
        }
        EXPECT_EQ(result.exitCode == 0, taken) << "'" << c << "'\n" << result.err;
        EXPECT_EQ(faultLines(result.err, file), expected) << "'" << c << "'";
    }
}

// The packages of the tree stay valid under every rule.
TEST(ShippedPackagesTest, EveryDescriptionUnderPackagesIsAccepted) {
    // Counts the descriptions really read, so that an empty folder cannot pass with the loop never
    // running.
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSource + "/packages")) {
        // Only .txt files directly in the folder are read; the iterator does not go into
        // subfolders.
        if (entry.path().extension() != ".txt") continue;
        const ProgramResult result = readPackage(entry.path().string());
        EXPECT_EQ(result.exitCode, 0) << entry.path() << "\n" << result.err;
        ++read;
    }
    EXPECT_GE(read, 2) << "zedare-morza.txt and teska-lumen.txt at least";
}

// The collations of a site's MODELO.EQUIP that compare without case or
// accents, on the test server: which short names each takes for one.
struct SiteCollation {
    // Goes unquoted into the SQL text, both when the table is created and when it is joined with
    // itself.
    const char* column;
    // Four characters are enough for the M and the longest suffix, three dots.
    const char* type;
};

// The two WIN1252_ collations are created by the test before its table; the other three come with
// Firebird. A collation added here gets its column, its values and its comparison from the loops
// over this table.
const SiteCollation kSiteCollations[] = {
    {"PTBR", "VARCHAR(4) CHARACTER SET WIN1252 COLLATE WIN_PTBR"},
    {"W_CI", "VARCHAR(4) CHARACTER SET WIN1252 COLLATE WIN1252_CI"},
    {"W_CI_AI", "VARCHAR(4) CHARACTER SET WIN1252 COLLATE WIN1252_CI_AI"},
    {"U_CI", "VARCHAR(4) CHARACTER SET UTF8 COLLATE UNICODE_CI"},
    {"U_CI_AI", "VARCHAR(4) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI"},
};

// "M" and after it: nothing, each Windows-1252 character a model name may hold,
// each pair of capitals A-Z (for the ligatures), three dots.
std::vector<std::string> probeSuffixes() {
    // The position in this list is the ID of the name in the database. There are 1 + 216 + 676 + 1
    // = 894 entries, the first being the bare M.
    std::vector<std::string> suffixes = {""};
    for (int b = 0x20; b <= 0xFF; ++b) {
        // 0x7F is a control character and the other five bytes are unassigned in Windows-1252, so
        // the reader refuses them for that reason, and the quotes for theirs. Leaving them out
        // means that a refusal can only come from names being alike. That leaves 224 - 6 - 2 = 216
        // characters.
        const bool unassigned = b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        if (!unassigned && b != '\'' && b != '"') suffixes.push_back(std::string(1, static_cast<char>(b)));
    }
    // The 676 pairs let a ligature meet its spelling in two letters, such as Æ and AE.
    for (char x = 'A'; x <= 'Z'; ++x)
        for (char y = 'A'; y <= 'Z'; ++y) suffixes.push_back(std::string{x, y});
    // Pairs with the single character … (0x85), which some collations take for three dots.
    suffixes.push_back("...");
    return suffixes;
}

// Two digits a byte, the high half first: 0xC7 gives 12 and 7, so "C7". The loop variable is
// unsigned because a negative char would give a negative index.
std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : bytes) text += {kDigits[b >> 4], kDigits[b & 15]};
    return text;
}

// The earlier line a fault names: "(line N)" or "(first on line N)"; 0 for none.
int namedLine(const std::string& fault) {
    static const std::regex kNamed(R"(\((first on )?line ([0-9]+)\))");
    std::smatch match;
    return std::regex_search(fault, match, kNamed) ? std::stoi(match[2]) : 0;
}

// Short names in every collation above, and the reader on them: of two names
// some collation takes for one, the later is refused (unless the earlier was);
// a refusal names an earlier line of the same class of alike names.
TEST(SiteCollationTest, EveryPairOfNamesACollationTakesForOneIsRefused) {
    FirebirdDb db;
    // The order matters: the second and third collations are derived from WIN1252_UNICODE, which
    // must exist by then.
    db.execute({"CREATE COLLATION WIN1252_UNICODE FOR WIN1252",
                "CREATE COLLATION WIN1252_CI FOR WIN1252 FROM WIN1252_UNICODE CASE INSENSITIVE",
                "CREATE COLLATION WIN1252_CI_AI FOR WIN1252 FROM WIN1252_UNICODE CASE INSENSITIVE ACCENT INSENSITIVE"});
    // TEXT_UTF8 keeps each name in a form that can be written into a description, which is UTF-8.
    // The columns after it hold the same name, once for each collation.
    std::string columns = "ID INTEGER, TEXT_UTF8 VARCHAR(4) CHARACTER SET UTF8";
    for (const SiteCollation& c : kSiteCollations) columns += std::string(", ") + c.column + " " + c.type;
    db.execute("CREATE TABLE NAMES (" + columns + ")");
    const std::vector<std::string> suffixes = probeSuffixes();
    for (size_t id = 0; id < suffixes.size(); ++id) {
        // The name is given as Windows-1252 bytes in hex, so it does not depend on the encoding of
        // this source or of the connection; the server converts it for the UTF-8 columns.
        const std::string suffix = "CAST(_WIN1252 x'" + hex(suffixes[id]) + "' AS VARCHAR(3) CHARACTER SET WIN1252)";
        // The empty suffix has no bytes to cast, so its name is the plain literal.
        const std::string name = suffixes[id].empty() ? std::string("'M'") : "'M' || " + suffix;
        // Seven values a row: the ID, the name for TEXT_UTF8 and the same name for each of the
        // five collations, in the order of the columns.
        std::string values = std::to_string(id) + ", " + name;
        for (size_t i = 0; i < std::size(kSiteCollations); ++i) values += ", " + name;
        db.execute("INSERT INTO NAMES VALUES (" + values + ")");
    }

    // Gives the ID as text because the rows hold text. A suffix that is not in the list would give
    // the list's size, an ID no row has.
    const auto idOf = [&suffixes](const std::string& suffix) {
        return std::to_string(std::find(suffixes.begin(), suffixes.end(), suffix) - suffixes.begin());
    };
    const std::string upperA = idOf("A");
    const std::string lowerA = idOf("a");

    // Pairs of ids some collation takes for one name, and their classes.
    std::set<std::pair<int, int>> alike;
    // Each name begins as a class of its own, its root being itself. Pairs found below join the
    // classes.
    std::vector<int> root(suffixes.size());
    std::iota(root.begin(), root.end(), 0);
    // Climbs from a name to the root of its class. Two names are in one class exactly when this
    // gives the same ID for both.
    const auto find = [&root](int id) {
        while (root[id] != id) id = root[id];
        return id;
    };
    for (const SiteCollation& c : kSiteCollations) {
        const std::string col = c.column;
        // Comparing a.ID < b.ID gives each pair once, the smaller ID first, and leaves out a name
        // paired with itself.
        const auto pairs = db.rows("SELECT a.ID, b.ID FROM NAMES a JOIN NAMES b ON a." + col + " = b." + col +
                                   " AND a.ID < b.ID");
        // Guards against an empty proof: a collation that kept case apart, or a query that found
        // nothing, would let the rest pass. A has ID 32 and a has 64, so the pair is looked up in
        // the order the query gives it.
        EXPECT_NE(std::find(pairs.begin(), pairs.end(), FirebirdDb::Row{upperA, lowerA}), pairs.end())
            << col << " takes MA and Ma for two names";
        for (const FirebirdDb::Row& row : pairs) {
            const int a = std::stoi(row.at(0));
            const int b = std::stoi(row.at(1));
            // A pair found by several collations is kept once. This set holds only direct matches,
            // while the classes also chain them: if one collation matches X with Y and another Y
            // with Z, all three share a class although X and Z may never match.
            alike.insert({a, b});
            // Hangs the root of one class under the root of the other, which joins both classes
            // whole. For two names already in one class it changes nothing.
            root[find(b)] = find(a);
        }
    }
    // Each ID lands in exactly one class, also a name that matches no other. The IDs in a class
    // are in ascending order.
    std::map<int, std::vector<int>> classes;
    for (int id = 0; id < static_cast<int>(suffixes.size()); ++id) classes[find(id)].push_back(id);
    std::map<int, std::string> texts;
    for (const FirebirdDb::Row& row : db.rows("SELECT ID, TEXT_UTF8 FROM NAMES"))
        texts[std::stoi(row.at(0))] = row.at(1);

    // Whole classes into descriptions of at most 50 models, each read once.
    std::vector<std::vector<int>> descriptions(1);
    // The reader can compare only names in the same description, so a class split over two would
    // hide a clash.
    for (const auto& [first, members] : classes) {
        // A larger class could not be tested whole, because the reader refuses more than 50
        // models.
        ASSERT_LE(members.size(), 50u) << texts[first];
        // With 48 names in the current description and a class of 4, the sum is 52, so a new
        // description is begun. The list starts with one empty description, so back() is valid
        // from the first class on.
        if (descriptions.back().size() + members.size() > 50) descriptions.emplace_back();
        descriptions.back().insert(descriptions.back().end(), members.begin(), members.end());
    }
    TestDir dir;
    const std::string file = dir.file("package.txt");
    int refused = 0;
    for (const std::vector<int>& ids : descriptions) {
        // The five text lines come first, so the name at position k is on line k + 6.
        std::vector<std::string> lines(kGood.begin(), kGood.begin() + 5);
        for (int id : ids) lines.push_back("model = " + texts[id] + ", " + std::to_string(id));
        writeBytes(file, joined(lines));
        std::map<int, std::string> faults;
        // atoi stops at the colon and gives the line number that the fault begins with, which
        // becomes the key.
        for (const std::string& fault : faultLines(readPackage(file).err, file))
            faults[std::atoi(fault.c_str())] = fault;
        std::vector<int> accepted;
        for (size_t k = 0; k < ids.size(); ++k) {
            const int line = static_cast<int>(k) + 6;
            const int id = ids[k];
            const auto fault = faults.find(line);
            if (fault == faults.end()) {
                // Only names accepted before this one matter: if the one it matches was itself
                // refused, this name may stay. The names of a description need not come in
                // ascending order, so minmax puts the smaller ID first, as the set has it.
                for (int earlier : accepted)
                    EXPECT_EQ(alike.count(std::minmax(earlier, id)), 0u)
                        << "\"" << texts[earlier] << "\" and \"" << texts[id] << "\" both accepted";
                accepted.push_back(id);
                continue;
            }
            ++refused;
            // Copied before the erase, which destroys the string held in the map.
            const std::string text = fault->second;
            faults.erase(fault);
            // The reader trims the spaces around a name, so M followed by a space is the same name
            // as M and is reported as named twice; namedLine reads that wording too.
            const int named = namedLine(text);
            // These two bounds also protect the index named - 6 below. A fault that names no line
            // gives 0 and stops the test here.
            ASSERT_GE(named, 6) << text;
            ASSERT_LT(named, line) << text;
            // Compares classes and not the direct pairs, because the earlier name may be alike
            // only through a third one.
            EXPECT_EQ(find(ids[named - 6]), find(id)) << text;
        }
        // What is left are faults on lines without a model, such as a bad text line. The message
        // is evaluated only when the check fails, so begin() is not read from an empty map.
        EXPECT_TRUE(faults.empty()) << faults.begin()->second;
    }
    // Without this, a reader that printed no faults would fail only through the pairs above; here
    // it is plain that refusals were seen.
    EXPECT_GT(refused, 0);
}

class GoodDescriptionTest : public ::testing::Test {
protected:
    TestDir dir_;
};

// Comments, blank lines, a byte-order mark, CRLF line ends, keys in any order,
// spaces around the parts; texts and model names in Windows-1252 (octal
// escapes in C, \xHH in the stored layout).
TEST_F(GoodDescriptionTest, GivesTheTextsAndStatementsInWindows1252) {
    // The name "AÇÃO, 1" holds a comma itself, so the last comma is the one that parts it from the
    // code. The final name is 39 X and an É: 40 characters, just at the limit, in 41 bytes.
    const std::string file = dir_.file("package.txt");
    writeBytes(file, "\xEF\xBB\xBF# Pacote de teste\r\n"
                "\r\n"
                "  model =  AÇÃO, 1   ,  007 \r\n"
                "title = Atualização €\r\n"
                "   # model = COMENTADO, 5\r\n"
                "heading = Instalando \"Ação\" \\ já\r\n"
                "caption=Dazir Orvandel - Ação\r\n"
                "leftover = Pacote_Acao.tmp\r\n"
                "exe = Pacote_Acao-2.v1\r\n"
                "model = " + std::string(39, 'X') + "\xC3\x89, -3\r\n");
    const std::string out = dir_.file("generated");
    const ProgramResult result = readPackage(file, out);
    ASSERT_EQ(result.exitCode, 0) << result.err;

    // Octal 042 is the double quote, 134 the backslash, 347 and 343 are ç and ã, and 200 is the
    // euro sign in Windows-1252. The line end added to each text makes the match run to the end of
    // the line, so a count of 2 cannot match 20.
    const std::string header = test::readBytes(out + "/orv_package.h");
    for (const char* line : {"#define ORV_PACKAGE_EXE \"Pacote_Acao-2.v1\"",
                             "#define ORV_PACKAGE_EXE_FILE \"Pacote_Acao-2.v1.exe\"",
                             "#define ORV_PACKAGE_TITLE \"Atualiza\\347\\343o \\200\"",
                             "#define ORV_PACKAGE_CAPTION \"Dazir Orvandel - A\\347\\343o\"",
                             "#define ORV_PACKAGE_HEADING \"Instalando \\042A\\347\\343o\\042 \\134 j\\341\"",
                             "#define ORV_PACKAGE_LEFTOVER \"Pacote_Acao.tmp\"",
                             "#define ORV_PACKAGE_MODEL_COUNT 2"})
        EXPECT_NE(header.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << header;

    // The list is one macro, so an entry that is followed by another ends in a backslash and the
    // last does not. The code 007 must come out as 7, since C would read a leading zero as octal.
    const std::string models = test::readBytes(out + "/orv_package_models.h");
    const std::string longName = std::string(39, 'X') + "\\311";
    for (const std::string& model : {std::string("    MODEL(\"A\\307\\303O, 1\", 7) \\\n"),
                                     "    MODEL(\"" + longName + "\", -3)\n"})
        EXPECT_NE(models.find(model), std::string::npos) << model << "\n" << models;

    const std::string statements = statementsOf(out);
    for (const std::string& statement :
         {std::string("\"DELETE FROM MODELO WHERE EQUIP = 'A\\307\\303O, 1'\""),
          std::string("\"INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('A\\307\\303O, 1', 7)\""),
          "\"DELETE FROM MODELO WHERE EQUIP = '" + longName + "'\"",
          "\"INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('" + longName + "', -3)\""})
        EXPECT_NE(statements.find(statement), std::string::npos) << statement << "\n" << statements;
    // The first model in the file must also come first in the run, even though the title and other
    // keys stand between the two.
    EXPECT_LT(statements.find("A\\307\\303O, 1"), statements.find(longName)) << "models in the order written";
    EXPECT_EQ(statements.find("COMENTADO"), std::string::npos);

    // The same Windows-1252 bytes as in the header but written in hex: ç is E7 and ã is E3. A
    // quote and a backslash get a backslash before them here.
    const std::string layout = test::readBytes(out + "/Unit1.layout");
    EXPECT_NE(layout.find("  Caption = \"Dazir Orvandel - A\\xE7\\xE3o\"\n"), std::string::npos) << layout;
    EXPECT_NE(layout.find("    Caption = \"Instalando \\\"A\\xE7\\xE3o\\\" \\\\ j\\xE1\"\n"), std::string::npos)
        << layout;
    // Assembly names hold letters, digits, . _ and -, as the exe does.
    EXPECT_NE(test::readBytes(out + "/program.manifest").find("name=\"Pacote_Acao-2.v1\""), std::string::npos);
}

// The deployer's guide of a package of one model whose program's name is too
// long for the guide's table: the row breaks after the name; the heading is
// the file description in capitals, accented letters too.
TEST_F(GoodDescriptionTest, WritesTheGuideOfAOneModelPackage) {
    const std::string file = dir_.file("package.txt");
    const std::string exe = "Dazir_Orvandel_Pacote_De_Nome_Longo";
    writeBytes(file, joined({"exe = " + exe, "title = Atualização única", "caption = Dazir Orvandel - Lâmina",
                        "heading = Instalando", "leftover = x.tmp", "model = LÂMINA 1, 12"}));
    const std::string out = dir_.file("generated");
    const ProgramResult result = readPackage(file, out);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The guide is expected in Windows-1252 with CRLF line ends, so the accented letters in the
    // parts below are single bytes.
    const std::string guide = test::readBytes(out + "/LEIAME.txt");
    // The right-hand column starts after 35 characters. An indent of 2 and the 39 characters of
    // the name with .exe make 41, so the text has to begin on the next line.
    const std::string column(35, ' ');
    for (const std::string& part :
         {std::string("ATUALIZA\xC7\xC3O \xDANICA - MODELOS L\xC2MINA\r\nGuia de instala\xE7\xE3o\r\n"),
          std::string("transa\xE7\xE3o, o modelo de equipamento L\xC2MINA 1 (12). Roda sem"),
          "\r\n  " + exe + ".exe\r\n" + column + "o pacote de atualiza\xE7\xE3o: vai na pasta do\r\n" + column +
              "Dazir Orvandel\r\n",
          "%TEMP%\\" + exe + ".log,", "certutil -hashfile " + exe + "-<vers\xE3o>.zip SHA256\r\n"})
        EXPECT_NE(guide.find(part), std::string::npos) << part << "\n" << guide;
    // These words belong to another package's models, so finding one would mean that the guide has
    // fixed text where it should use the description.
    EXPECT_EQ(guide.find("Zedare"), std::string::npos);
    EXPECT_EQ(guide.find("MORZA"), std::string::npos);
}

// The largest number taken; models(51) among the refused cases is the other side of this bound.
TEST_F(GoodDescriptionTest, TakesFiftyModels) {
    const std::string file = dir_.file("package.txt");
    writeBytes(file, joined(models(50)));
    const std::string out = dir_.file("generated");
    const ProgramResult result = readPackage(file, out);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(test::readBytes(out + "/orv_package.h").find("#define ORV_PACKAGE_MODEL_COUNT 50\n"), std::string::npos);
    EXPECT_NE(statementsOf(out).find("VALUES ('TESTE 50', 50)"), std::string::npos);
}

// The package the build makes by default, named relative to the source folder
// from elsewhere: the three Zedare Morza models and their six statements.
TEST_F(GoodDescriptionTest, DefaultPackageGivesTheZedareMorzaStatements) {
    // The description is given by a relative path, and the reader's output must name it by its
    // full path under the source folder.
    const std::string out = dir_.file("generated");
    const ProgramResult result = readPackage("packages/zedare-morza.txt", out);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.out.find(kSource + "/packages/zedare-morza.txt: Dazir_Orvandel_Zedare_Morza.exe, 3 models"),
              std::string::npos)
        << result.out;
    // The whole block is compared, not single entries, so the order, the continuation marks and
    // the end of the list are covered.
    const std::string models =
        "#define ORV_PACKAGE_MODELS(MODEL) \\\n"
        "    MODEL(\"REP MORZA\", 2) \\\n"
        "    MODEL(\"MORZA 584\", 9) \\\n"
        "    MODEL(\"MORZA KIRO\", 15)\n";
    EXPECT_NE(test::readBytes(out + "/orv_package_models.h").find(models), std::string::npos);
    const std::string expected =
        "\"DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'\"\n"
        "\"INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)\"\n"
        "\"DELETE FROM MODELO WHERE EQUIP = 'MORZA 584'\"\n"
        "\"INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)\"\n"
        "\"DELETE FROM MODELO WHERE EQUIP = 'MORZA KIRO'\"\n"
        "\"INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA KIRO', 15)\"\n";
    // Compared as a whole, so an extra statement or another order fails. Each DELETE stands before
    // the INSERT of the same model, so a row already there is replaced and not doubled.
    EXPECT_EQ(statementsOf(out), expected);
    const std::string header = test::readBytes(out + "/orv_package.h");
    for (const char* line : {"#define ORV_PACKAGE_EXE \"Dazir_Orvandel_Zedare_Morza\"",
                             "#define ORV_PACKAGE_TITLE \"Atualiza Dazir Orvandel\"",
                             "#define ORV_PACKAGE_LEFTOVER \"Dazir_Orvandel_Zedare_Morza.tmp\""})
        EXPECT_NE(header.find(std::string(line) + "\n"), std::string::npos) << line;
}

TEST_F(GoodDescriptionTest, MissingFileIsNamed) {
    const std::string file = dir_.file("nowhere.txt");
    // The file is never written. This fault has no line number, so the error output is searched
    // directly for the path and the message.
    const ProgramResult result = readPackage(file);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find(file + ": no such package description\n"), std::string::npos) << result.err;
}

// The configure step itself stops on a bad description, with the same lines.
TEST(PackageConfigureTest, BadDescriptionFailsTheConfigureStep) {
    TestDir dir;
    const std::string file = dir.file("package.txt");
    // The name would end the SQL literal early and turn the rest into a comment, so the quote must
    // stop the configure step.
    writeBytes(file, joined(replaced(6, "model = TESTE' --, 1")));
    const ProgramResult result =
        runProgram({ORV_CMAKE_COMMAND, "-S", kSource, "-B", dir.file("build"), "-DORV_PACKAGE=" + file,
                    "-DORV_PARTS=none"},
                   300s);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(faultLines(result.err, file), std::vector<std::string>{"6: the model name \"TESTE' --\" holds a quote"})
        << result.err;
    // The build would compile this header, so a refused description must not leave one behind.
    EXPECT_FALSE(std::ifstream(dir.file("build/generated/orv_package_models.h")).good());
}

// A build folder makes the package it was first configured with: asked for
// another, its configure step fails, naming both, and the folder stays its
// own package's, so that what the two ship never lies side by side.
TEST(PackageConfigureTest, AFolderBuildsOnlyItsOwnPackage) {
    TestDir dir;
    const std::string build = dir.file("build");
    const std::string sample = kSource + "/packages/teska-lumen.txt";
    const std::string other = kSource + "/packages/zedare-morza.txt";
    // Called without options it configures the folder again from its cache, as the last step of
    // this test does.
    const auto configure = [&](const std::vector<std::string>& options) {
        std::vector<std::string> argv = {ORV_CMAKE_COMMAND, "-S", kSource, "-B", build};
        argv.insert(argv.end(), options.begin(), options.end());
        return runProgram(argv, 300s);
    };
    // Cache entries have the form NAME:TYPE=value. The colon in the prefix keeps other names that
    // begin with ORV_PACKAGE out, and the text after the first = is the value.
    const auto cachedPackage = [&] {
        for (const std::string& line : readLines(build + "/CMakeCache.txt"))
            if (line.rfind("ORV_PACKAGE:", 0) == 0) return line.substr(line.find('=') + 1);
        return std::string("(none)");
    };
    const ProgramResult first = configure({"-DORV_PACKAGE=" + sample});
    ASSERT_EQ(first.exitCode, 0) << first.err;

    const ProgramResult refused = configure({"-DORV_PACKAGE=" + other});
    EXPECT_NE(refused.exitCode, 0);
    std::string said = refused.err;
    // CMake breaks and indents long messages, and where it does so depends on the length of the
    // paths. Line ends become spaces and runs of spaces become one, so the message can be searched
    // as one sentence.
    for (std::size_t at = said.find('\n'); at != std::string::npos; at = said.find('\n', at)) said.replace(at, 1, " ");
    said = std::regex_replace(said, std::regex(" +"), " ");
    EXPECT_NE(said.find(build + " is the build of " + sample + ", not of " + other), std::string::npos) << said;
    EXPECT_NE(said.find("cmake --preset windows -B build/windows-zedare-morza -DORV_PACKAGE=" + other),
              std::string::npos)
        << said;
    // The header from the first run must still be there, untouched by the refused one.
    EXPECT_NE(readBytes(build + "/generated/orv_package.h").find("\"Dazir_Orvandel_Teska_Lumen\""), std::string::npos);
    // A -D option is stored in the cache as the run starts, so the refused run has to put the
    // first package back.
    EXPECT_EQ(cachedPackage(), sample) << "the folder's cache names its own package again";

    // Names no package, so it takes the one in the cache and succeeds only if that is still the
    // folder's own.
    const ProgramResult again = configure({});
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

}  // namespace
}  // namespace orv::test
