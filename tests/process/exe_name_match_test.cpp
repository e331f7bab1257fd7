// The matching rules for executable names, as a table.
#include "process/exe_name_match.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orv::ExeNameMatcher;

// One row of the table: `name` goes to the constructor, `candidate` to matches(), and the last two
// fields hold the answers expected from wholePath() and matches(). The rows are filled by
// position, so the two neighbouring bools must keep their order: swapping them would still
// compile.
struct MatchCase {
    const char* label;
    std::string name;
    std::string candidate;
    bool wholePath;  // the mode the name fixes
    bool matches;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of MatchCase.
// Without it a failing row would be printed as raw bytes instead of its label.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.label;
}

// Must stay above kCases: both are built at run time in the order they stand here, and the rows
// copy this string.
const std::string kLeftover = "Dazir_Orvandel_Zedare_Morza.tmp";

// Some literals are split, as in "\xE7""a", because a hex escape swallows each hex digit after it
// and 'a' is one; "\xC1rea" needs no split, since 'r' is not. The rows with signs pair characters
// 0x20 apart, as letters and their capitals are: '[' 0x5B with '{' 0x7B, '@' 0x40 with '`' 0x60,
// '_' 0x5F with 0x7F. A fold that merely set that bit would take them for equal. With an empty
// name, "C:\\" matches since nothing follows its last backslash, while "C:\\a.exe" leaves "a.exe"
// and does not.
const MatchCase kCases[] = {
    {"same name", kLeftover, kLeftover, false, true},
    {"full path, name only", kLeftover, "C:\\Program Files\\Dazir\\Dazir_Orvandel_Zedare_Morza.tmp", false, true},
    {"other folder", kLeftover, "D:\\temp\\Dazir_Orvandel_Zedare_Morza.tmp", false, true},
    {"small letters", kLeftover, "C:\\x\\dazir_orvandel_zedare_morza.tmp", false, true},
    {"capitals", kLeftover, "C:\\x\\DAZIR_ORVANDEL_ZEDARE_MORZA.TMP", false, true},
    {"capitals in the name", "DAZIR_ORVANDEL_ZEDARE_MORZA.TMP", "c:\\x\\dazir_orvandel_zedare_morza.tmp", false, true},
    {"drive only", kLeftover, "C:Dazir_Orvandel_Zedare_Morza.tmp", false, true},
    {"colon after the last backslash", kLeftover, "C:\\x\\y:Dazir_Orvandel_Zedare_Morza.tmp", false, true},
    {"one more before", kLeftover, "C:\\x\\xDazir_Orvandel_Zedare_Morza.tmp", false, false},
    {"one more after", kLeftover, "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmpx", false, false},
    {"one fewer", kLeftover, "C:\\x\\Dazir_Orvandel_Zedare_Morza.tm", false, false},
    {"same length, other text", kLeftover, "C:\\x\\Dazir_Orvandel_Zedare_Morza.exe", false, false},
    {"folder named like it", kLeftover, "C:\\Dazir_Orvandel_Zedare_Morza.tmp\\other.exe", false, false},
    {"forward slash is no folder mark", kLeftover, "C:/x/Dazir_Orvandel_Zedare_Morza.tmp", false, false},
    {"empty candidate", kLeftover, "", false, false},
    {"ends with a backslash", kLeftover, "C:\\x\\", false, false},
    // Only a-z fold: the other characters of the 8-bit code page stay as they are.
    {"accent folds not", "Pe\xE7""a.exe", "C:\\PE\xC7""A.EXE", false, false},
    {"accent exact", "Pe\xE7""a.exe", "C:\\PE\xE7""A.EXE", false, true},
    {"accent other case exact", "\xC1rea.exe", "C:\\\xC1REA.exe", false, true},
    {"accent small vs capital", "\xE1rea.exe", "C:\\\xC1rea.exe", false, false},
    {"[ and { stay apart", "a[.exe", "C:\\A{.exe", false, false},
    {"@ and ` stay apart", "@b.exe", "C:\\`B.exe", false, false},
    {"^ and ~ stay apart", "^b.exe", "C:\\~B.exe", false, false},
    {"_ is no folded letter", "a_b.exe", "C:\\A\x7F""B.exe", false, false},
    // A name with a folder part is compared with the whole path.
    {"whole path equal", "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmp", "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmp", true, true},
    {"whole path other case", "c:\\X\\dazir_orvandel_zedare_morza.TMP", "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmp", true, true},
    {"whole path other folder", "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmp", "C:\\y\\Dazir_Orvandel_Zedare_Morza.tmp", true, false},
    {"whole path vs bare name", "C:\\x\\Dazir_Orvandel_Zedare_Morza.tmp", kLeftover, true, false},
    {"whole path, longer candidate", "C:\\x\\a.tmp", "C:\\x\\a.tmp ", true, false},
    {"drive letter counts as folder", "C:a.tmp", "C:a.tmp", true, true},
    {"drive letter name vs other drive", "C:a.tmp", "D:a.tmp", true, false},
    {"folder name vs bare candidate", "x\\a.tmp", "a.tmp", true, false},
    {"empty name", "", "", false, true},
    {"empty name, some candidate", "", "C:\\a.exe", false, false},
    {"empty name, folder candidate", "", "C:\\", false, true},
};

class ExeNameMatchTest : public ::testing::TestWithParam<MatchCase> {};

// The matcher is built from the name alone, so its mode is checked before it has seen a candidate.
// Both checks are EXPECT, so a row with the wrong mode still reports its match result.
TEST_P(ExeNameMatchTest, FollowsTheRules) {
    const MatchCase& c = GetParam();
    const ExeNameMatcher matcher(c.name);
    EXPECT_EQ(matcher.wholePath(), c.wholePath) << "name '" << c.name << "'";
    EXPECT_EQ(matcher.matches(c.candidate), c.matches) << "name '" << c.name << "', candidate '" << c.candidate << "'";
}

// Test names from the labels: letters and digits, the rest as '_'.
std::string caseName(const ::testing::TestParamInfo<MatchCase>& info) {
    std::string name;
    // gtest takes letters, digits and '_' in such names and wants each one unique. The labels "[
    // and { stay apart", "@ and ` stay apart" and "^ and ~ stay apart" all turn into
    // "__and___stay_apart".
    for (const char* c = info.param.label; *c; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
        name += plain ? *c : '_';
    }
    // The row's index keeps labels apart that became equal above: those three end in _20, _21 and
    // _22.
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, ExeNameMatchTest, ::testing::ValuesIn(kCases), caseName);

// `text` is the path handed to fileNamePart, `part` the piece it must return.
struct PartCase {
    std::string text;
    std::string part;
};

TEST(FileNamePartTest, IsWhatFollowsTheLastBackslashOrColon) {
    // Whichever mark comes last decides: "x\\y:z" is cut at the colon and "x:y\\z" at the
    // backslash, and both give "z". A path that ends in a mark gives an empty part, and '/' cuts
    // nothing.
    const PartCase cases[] = {
        {"a.exe", "a.exe"},         {"C:\\x\\a.exe", "a.exe"}, {"C:a.exe", "a.exe"},
        {"\\\\srv\\share\\a", "a"}, {"x\\y:z", "z"},           {"x:y\\z", "z"},
        {"C:\\x\\", ""},            {"", ""},                  {"a/b.exe", "a/b.exe"},
    };
    for (const PartCase& c : cases) EXPECT_EQ(orv::fileNamePart(c.text), c.part) << c.text;
}

TEST(BoundedTextTest, StopsAtTheFirstNulOrTheBufferEnd) {
    // Text follows the NUL on purpose: a copy of the whole buffer would have eight characters,
    // whereas stopping at index 2 gives "ab".
    const char withNul[8] = {'a', 'b', '\0', 'c', 'd', 'e', 'f', 'g'};
    EXPECT_EQ(orv::boundedText(withNul, sizeof withNul), "ab");
    const char full[4] = {'w', 'x', 'y', 'z'};  // no NUL: the buffer's end bounds it
    EXPECT_EQ(orv::boundedText(full, sizeof full), "wxyz");
    // The size passed in is the limit, not the array's real length: 2 of the 4 characters come
    // back.
    EXPECT_EQ(orv::boundedText(full, 2), "wx");
    const char empty[3] = {'\0', 'q', 'r'};
    EXPECT_EQ(orv::boundedText(empty, sizeof empty), "");
}

// The mode is fixed by the name: a bare name never looks at the folders of a
// candidate, however they are spelled.
TEST(ExeNameMatcherTest, BareNameIgnoresEveryFolder) {
    const ExeNameMatcher matcher(kLeftover);
    // Each folder ends in a backslash or a colon, so the leftover name appended to it is the whole
    // file name part. The last folder is itself called like the leftover, which must not disturb
    // the match.
    for (const char* folder : {"C:\\", "Z:\\tmp\\a\\", "\\\\server\\share\\", "C:", "C:\\Dazir_Orvandel_Zedare_Morza.tmp\\"}) {
        EXPECT_TRUE(matcher.matches(std::string(folder) + kLeftover)) << folder;
    }
}

}  // namespace
