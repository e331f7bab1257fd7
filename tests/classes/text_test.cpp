#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/classes/text.h"

namespace orv {
namespace {

TEST(TextTest, SameTextFoldsOnlyAsciiLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } const cases[] = {
        {"OrvandelConnection", "ORVANDELCONNECTION", true},
        {"orvandelconnection", "OrvandelConnection", true},
        {"abc", "abcd", false},
        {"\xC7", "\xE7", false},  // accented letters keep their case
        {"a_b", "A_B", true},
        {"[", "{", false},         // 0x5B and 0x7B differ by 32 but are not letters
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(sameText(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(TextTest, TrimDropsControlCodesAndSpaces) {
    EXPECT_EQ(trim(" \t\x01 key \x1F\x20"), "key");
    EXPECT_EQ(trim("a b"), "a b");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space (160) is text
}

TEST(StringListTest, KeysIgnoreCaseAndTheFirstLineCounts) {
    TStringList list;
    list.Add("Database=first.fdb");
    list.Add("no equals sign");
    list.Add("DATABASE=second.fdb");
    list.Add("Password=");
    list.Add("Server Port=3050=x");
    EXPECT_EQ(list.Value("database"), "first.fdb");
    EXPECT_EQ(list.IndexOfName("DataBase"), 0);
    EXPECT_EQ(list.Value("Password"), "");
    EXPECT_EQ(list.IndexOfName("Password"), 3);
    EXPECT_EQ(list.Value("server port"), "3050=x");
    EXPECT_EQ(list.IndexOfName("no equals sign"), -1);
    EXPECT_EQ(list.IndexOfName("Missing"), -1);
    EXPECT_EQ(list.Text(), "Database=first.fdb\r\nno equals sign\r\nDATABASE=second.fdb\r\nPassword=\r\n"
                           "Server Port=3050=x\r\n");
    list.Clear();
    EXPECT_EQ(list.Text(), "");
}

TEST(StringListTest, SetValueReplacesTheFirstLineOfTheKeyOrAddsOne) {
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        const char* key;
        const char* value;
        const char* text;
    } const cases[] = {
        {"Absent", {"Database=x"}, "Connection Timeout", "30", "Database=x\r\nConnection Timeout=30\r\n"},
        {"Empty", {"connection timeout=", "Database=x"}, "Connection Timeout", "30",
         "connection timeout=30\r\nDatabase=x\r\n"},
        {"OnlyTheFirst", {"A=1", "a=2"}, "A", "3", "A=3\r\na=2\r\n"},
        {"AfterTheFirstEqualsSign", {"Server Port=3050=x"}, "server port", "3051", "Server Port=3051\r\n"},
        {"NotALineWithoutOne", {"Timeout"}, "Timeout", "5", "Timeout\r\nTimeout=5\r\n"},
        {"EmptyList", {}, "K", "", "K=\r\n"},
    };
    for (const Case& c : cases) {
        TStringList list;
        list.Assign(c.lines);
        list.SetValue(c.key, c.value);
        EXPECT_EQ(list.Text(), c.text) << c.label;
        EXPECT_EQ(list.Value(c.key), c.value) << c.label;
    }
}

}  // namespace
}  // namespace orv
