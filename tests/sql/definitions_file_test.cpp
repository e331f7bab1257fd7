// The definitions-file reader: how dbxconnections.ini and dbxdrivers.ini are read.
#include "platform/sql/definitions_file.h"

#include <gtest/gtest.h>

#include "platform/os/error.h"
#include "support/file_bytes.h"
#include "support/wine_process.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

// The text is a std::string because some rows hold NUL bytes, which a plain C string could not
// carry.
struct SectionCase {
    const char* name;
    std::string text;
    Lines expected;  // the lines of [OrvandelConnection]
};

std::ostream& operator<<(std::ostream& out, const SectionCase& c) { return out << c.name; }

// Rows with a NUL need the s suffix: without it the string would end at the NUL while the table is
// built, and the reader would never see one. Trimming takes control codes and spaces but not 0x7F.
// Sections of the same name are not merged: the last one replaces the earlier ones, even when it
// is empty. A line counts as a section head only if it ends with the closing bracket after
// trimming; otherwise it is kept as an ordinary line.
const SectionCase kSectionCases[] = {
    {"LfLineEnds", "[OrvandelConnection]\nDatabase=a.fdb\nUser_Name=sysdba\n", {"Database=a.fdb", "User_Name=sysdba"}},
    {"CrLineEnds", "[OrvandelConnection]\rDatabase=a.fdb\rUser_Name=sysdba", {"Database=a.fdb", "User_Name=sysdba"}},
    {"CrLfLineEnds", "[OrvandelConnection]\r\nDatabase=a.fdb\r\nUser_Name=sysdba\r\n",
     {"Database=a.fdb", "User_Name=sysdba"}},
    {"MixedLineEnds", "[OrvandelConnection]\r\nA=1\rB=2\nC=3\n\rD=4", {"A=1", "B=2", "C=3", "D=4"}},
    {"LastLineWithoutBreak", "[OrvandelConnection]\nA=1", {"A=1"}},
    {"NulEndsTheText", "[OrvandelConnection]\nA=1\nB=2\0\nC=3\n"s, {"A=1", "B=2"}},
    {"NulInsideALine", "[OrvandelConnection]\nA=1\nB=x\0y\n"s, {"A=1", "B=x"}},
    {"NulBeforeTheSection", "\0[OrvandelConnection]\nA=1\n"s, {}},
    {"LinesTrimmedOfControlCodes", "  \t[OrvandelConnection]\x01 \n \x1f\tA=1 \x7f\n\vB=2\f\n",
     {"A=1 \x7f", "B=2"}},
    {"EmptyAndBlankLinesSkipped", "[OrvandelConnection]\n\n   \n\t\nA=1\n\n", {"A=1"}},
    {"CommentLinesSkipped", "[OrvandelConnection]\n;Database=x\n  ; also a comment\nA=1;not a comment\n",
     {"A=1;not a comment"}},
    {"SectionNameTrimmed", "[  OrvandelConnection \t]\nA=1\n", {"A=1"}},
    {"SectionNameAnyCase", "[ORVANDELCONNECTION]\nA=1\n[other]\nB=2\n[orvandelconnection]\nC=3\n", {"C=3"}},
    {"LastOfTwoSectionsCounts", "[OrvandelConnection]\nA=1\nB=2\n[Other]\nX=9\n[OrvandelConnection]\nC=3\n",
     {"C=3"}},
    {"LaterEmptySectionOfSameNameCounts", "[OrvandelConnection]\nA=1\n[orvandelConnection]\n", {}},
    {"SectionEndsAtNextSection", "[OrvandelConnection]\nA=1\n[Next]\nB=2\n", {"A=1"}},
    {"KeyAndValueTrimmed", "[OrvandelConnection]\n  User_Name \t=\t sysdba  \nPassword=  \n",
     {"User_Name=sysdba", "Password="}},
    {"SplitAtFirstEquals", "[OrvandelConnection]\nCustom String = a = b =c\n=v\nk==\n",
     {"Custom String=a = b =c", "=v", "k=="}},
    {"LineWithoutEqualsKeptAsIs", "[OrvandelConnection]\n  just some  text \nA=1\n", {"just some  text", "A=1"}},
    {"LinesBeforeTheFirstSectionIgnored", "Database=outside\nA=0\n[OrvandelConnection]\nA=1\n", {"A=1"}},
    {"MissingSection", "[Other]\nA=1\n", {}},
    {"EmptyFile", "", {}},
    {"BracketsNotClosedIsALine", "[OrvandelConnection]\n[not a section\nA=1\n", {"[not a section", "A=1"}},
    {"TextAfterClosingBracketIsALine", "[OrvandelConnection]\n[Other] x\nA=1\n", {"[Other] x", "A=1"}},
    {"EmptySectionName", "[]\nA=0\n[OrvandelConnection]\nA=1\n[ ]\nB=2\n", {"A=1"}},
    {"WindowsCodePageBytesKept", "[OrvandelConnection]\nDatabase=C:\\DADOS\\ATUALIZA\xC7\xC3O.FDB\n",
     {"Database=C:\\DADOS\\ATUALIZA\xC7\xC3O.FDB"}},
    {"LineOrderKept", "[OrvandelConnection]\nZ=1\nA=2\nM=3\nA=4\n", {"Z=1", "A=2", "M=3", "A=4"}},
};

class DefinitionSection : public ::testing::TestWithParam<SectionCase> {};

// Each row runs through the file and through the text directly, so both ways in must give the same
// lines.
TEST_P(DefinitionSection, ReadFromTheFileGivesTheSectionLines) {
    const SectionCase& c = GetParam();
    test::TestDir dir;
    const std::string path = dir.file("dbxconnections.ini");
    // Has to store the text byte for byte, since line ends, NULs and code page bytes are what the
    // rows test.
    test::writeBytes(path, c.text);
    EXPECT_EQ(ReadDefinitionSection(path, "OrvandelConnection"), c.expected);
    EXPECT_EQ(DefinitionSectionLines(c.text, "OrvandelConnection"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, DefinitionSection, ::testing::ValuesIn(kSectionCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A missing file is an error, while a missing section or an empty file just gives no lines.
TEST(DefinitionsFile, MissingFileThrows) {
    test::TestDir dir;
    EXPECT_THROW(ReadDefinitionSection(dir.file("dbxconnections.ini"), "OrvandelConnection"), Error);
}

// On Linux a folder can be opened for reading and only the read fails, so a check of the open
// alone would not catch this.
TEST(DefinitionsFile, AFolderInsteadOfTheFileThrows) {
    test::TestDir dir;
    const std::string folder = dir.makeDir("dbxconnections.ini");
    EXPECT_THROW(ReadDefinitionSection(folder, "OrvandelConnection"), Error);
}

// The name asked for ignores letter case but is not trimmed, unlike the name in the brackets: "
// Interbase" finds nothing.
TEST(DefinitionsFile, AnySectionCanBeAsked) {
    const std::string text = "[OrvandelConnection]\nDriverName=Interbase\n[Interbase]\nLibraryName=dbexpint.dll\n";
    EXPECT_EQ(DefinitionSectionLines(text, "interbase"), Lines{"LibraryName=dbexpint.dll"});
    EXPECT_EQ(DefinitionSectionLines(text, " Interbase"), Lines{});
}

// The two bytes differ only in bit 0x20, just as ASCII capitals and small letters do, so flipping
// that bit for every byte would wrongly match them.
TEST(DefinitionsFile, OnlyAsciiLettersIgnoreCase) {
    // Windows-1252: 0xD3 is a capital O with acute, 0xF3 the small one.
    const std::string text = "[Conex\xD3o]\nA=1\n[CONEXAO]\nB=2\n";
    EXPECT_EQ(DefinitionSectionLines(text, "Conex\xF3o"), Lines{});
    // Only the ASCII c differs in case here and the 0xD3 byte is the same, so the section is
    // found.
    EXPECT_EQ(DefinitionSectionLines(text, "conex\xD3o"), Lines{"A=1"});
}

}  // namespace
}  // namespace orv
