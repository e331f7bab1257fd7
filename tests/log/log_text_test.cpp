/*
 * Checks the text rules of the log on plain strings, without a file: how a header and items are
 * laid out, when a text holds a secret, and where a cut log may begin again. The rules lean on
 * each other: because each line break inside a value is followed by two spaces, no value can look
 * like the `=== ` that marks a block start after CR LF. Secrets are folded before they are looked
 * for, while the text to be searched is handed over as it came.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runlog/run_log.h"
#include "platform/log/log_text.h"

namespace orv::runlog {
namespace {

// Month, day and time are padded to two digits, so 6, 1 and 4 become 06, 01 and 04; the process
// number is not padded.
TEST(LogTextTest, HeaderCarriesTheTimeAndTheProcess) {
    std::string block;
    AppendHeader(block, {2024, 6, 1, 4, 3, 2}, 296);
    EXPECT_EQ(block, "=== 2024-06-01 04:03:02 (processo 296) ===\r\n");
}

// CR LF counts as one break, but LF CR as two, which gives a line of two spaces between `a` and
// `b`. Control bytes other than the tab turn into question marks. The value holding a NUL is given
// with its length of 9, since a plain literal would end at that byte.
TEST(LogTextTest, ItemsKeepToTheirOwnLines) {
    struct Case {
        const char* label;
        std::string value;
        std::string item;
    } const cases[] = {
        {"plain", "Driver", "x: Driver\r\n"},
        {"Windows-1252 passes", "Conex\xE3o aberta", "x: Conex\xE3o aberta\r\n"},
        {"CR LF continues", "Dynamic SQL Error\r\nTable unknown", "x: Dynamic SQL Error\r\n  Table unknown\r\n"},
        {"LF continues", "a\nb\nc", "x: a\r\n  b\r\n  c\r\n"},
        {"CR continues", "a\rb", "x: a\r\n  b\r\n"},
        {"LF CR is two breaks", "a\n\rb", "x: a\r\n  \r\n  b\r\n"},
        {"no block start from a value", "ok\n=== 2024-01-01 ===", "x: ok\r\n  === 2024-01-01 ===\r\n"},
        {"control bytes", std::string("a\0b\x1b" "c\x7f" "d\te", 9), "x: a?b?c?d\te\r\n"},
        {"empty", "", "x: \r\n"},
    };
    for (const Case& c : cases) {
        std::string block;
        AppendItem(block, "x", c.value);
        EXPECT_EQ(block, c.item) << c.label;
    }
}

// The mark comes on top of the limit: `kMaxValue` letters stay and ` (...)` follows. A value of
// exactly `kMaxValue` is not marked.
TEST(LogTextTest, LongValueIsCutAndMarked) {
    std::string block;
    AppendItem(block, "x", std::string(kMaxValue + 10, 'v'));
    EXPECT_EQ(block, "x: " + std::string(kMaxValue, 'v') + " (...)\r\n");
    block.clear();
    AppendItem(block, "x", std::string(kMaxValue, 'v'));
    EXPECT_EQ(block, "x: " + std::string(kMaxValue, 'v') + "\r\n");
}

// A secret of the definitions (Windows-1252) in a text as the program or a
// server may give it: any letter case, 8-bit or UTF-8.
TEST(LogTextTest, SecretsAreFoundInAnyLetterCaseAndEncoding) {
    struct Case {
        const char* label;
        std::string text;
        std::string secret;
        bool holds;
    } const cases[] = {
        {"a path naming the password", "servidor:C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB", "dados", true},
        {"the server's capitals", "Your login OPERADOR_SECRETO is same as one of the SQL role name",
         "operador_secreto", true},
        {"accented capitals, 8-bit", "SENHA\xC7\xC3O", "senha\xE7\xE3o", true},
        {"accented capitals, UTF-8", "login SENHA\xC3\x87\xC3\x83O", "senha\xE7\xE3o", true},
        {"accented small letters, UTF-8", "senha\xC3\xA7\xC3\xA3o", "SENHA\xC7\xC3O", true},
        {"the letters of 0x80 to 0x9F, 8-bit", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"the letters of 0x80 to 0x9F, UTF-8", "\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\x9A\x9C\x9E\xFF", true},
        {"a sign of three UTF-8 bytes", "pre\xE2\x82\xAC" "o", "PRE\x80O", true},
        {"accents are no letter case", "SENHACAO", "senha\xE7\xE3o", false},
        {"the multiplication sign is no capital", "a\xD7" "b", "a\xF7" "b", false},
        {"UTF-8 of another letter", "senha\xC3\xA8\xC3\xA3o", "senha\xE7\xE3o", false},
        {"not there", "Driver: Interbase", "Segredo1", false},
    };
    // The last argument, the folded texts the log shows anyway, is empty here, so no find is
    // excused. Letter pairs do not share one distance: 0x8A and 0x9A lie 0x10 apart, 0xC7 and 0xE7
    // 0x20, while 0xD7 and 0xF7 are also 0x20 apart but are signs, not a pair.
    for (const Case& c : cases) EXPECT_EQ(HoldsSecret(c.text, {Folded(c.secret, false)}, {}), c.holds) << c.label;
    EXPECT_FALSE(HoldsSecret("anything", {}, {})) << "no secrets";
}

// A secret inside a folder or file name of the program's own texts, longer
// than the secret, counts for nothing in a text from outside that holds that
// name too: the log shows it anyway. Anywhere else it counts.
TEST(LogTextTest, ASecretInsideANameTheLogShowsCountsForNothing) {
    const std::string database = "servidor:C:\\Dazir Orvandel\\DADOS\\DAZIR_ORVANDEL.FDB";
    struct Case {
        const char* label;
        std::string own;
        std::string outside;
        std::string secret;
        bool holds;
    } const cases[] = {
        {"the server's reason naming the database", database,
         "I/O error during \"open\" operation for file \"/srv/DADOS/DAZIR_ORVANDEL.FDB\"", "orvandel", false},
        {"the program's folder in other letters", database, "no file in DAZIR ORVANDEL", "Orvandel", false},
        {"twice, both inside", database, "dazir orvandel/dazir_orvandel.fdb", "orvandel", false},
        {"the secret alone", database, "senha: ORVANDEL", "orvandel", true},
        {"the secret beside the name", database, "DAZIR_ORVANDEL.FDB, senha orvandel", "orvandel", true},
        {"the name cut short", database, "DAZIR_ORVANDEL.FD", "orvandel", true},
        {"a name no longer than the secret", "C:\\ORVANDEL\\X.FDB", "file C:\\ORVANDEL\\X.FDB", "orvandel", true},
        {"a secret that spans two names", "C:\\ab\\cdef", "C:\\ab\\cdef", "ab\\cd", true},
        {"a name of 8-bit letters, given back in UTF-8", "C:\\SEGREDO\xC7\xC3O LTDA\\X.FDB",
         "/srv/Segredo\xC3\xA7\xC3\xA3o Ltda/X.FDB", "segredo\xE7\xE3o", false},
        {"no own text", "", "DAZIR_ORVANDEL.FDB", "orvandel", true},
    };
    // Each place where the secret occurs must lie inside a whole shown name. `DAZIR_ORVANDEL.FDB`
    // has 18 characters and covers the 8 of `orvandel`, but `DAZIR_ORVANDEL.FD` is not that name,
    // so the secret counts there. One uncovered place is enough, as with the secret beside the
    // name.
    for (const Case& c : cases) {
        // The own text is folded like the secret, so letter case does not keep a name from
        // matching, and a line break closes it.
        const std::string shown = Folded(c.own, false) + "\n";
        EXPECT_EQ(HoldsSecret(c.outside, {Folded(c.secret, false)}, shown), c.holds) << c.label;
    }
}

// The result is the offset just past the CR LF, or the length of the tail if no block starts
// there, so that cutting at it leaves nothing. In the second case 9 + 2 + 4 + 2 bytes come before
// the header, which gives 17. A header at offset 0 does not count, as no line break is seen before
// it.
TEST(LogTextTest, WholeBlocksStartAfterALineBreak) {
    struct Case {
        const char* label;
        std::string tail;
        std::size_t start;
    } const cases[] = {
        {"right at the cut", "\r\n=== b ===\r\nx: 1\r\n", 2},
        {"further in", "rest of a\r\nx: 2\r\n=== b ===\r\n", 17},
        {"the first of two", "a\r\n=== b ===\r\n=== c ===\r\n", 3},
        {"none", "x: 1\r\nx: 2\r\n", 12},
        {"a start without its line break", "=== a ===\r\nx: 1\r\n", 17},
        {"LF alone is no line break of ours", "a\n=== b ===\r\n", 13},
        {"a continuation line", "a\r\n  === b\r\n", 12},
        {"empty", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstWholeBlock(c.tail), c.start) << c.label;
}

}  // namespace
}  // namespace orv::runlog
