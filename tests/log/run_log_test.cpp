// A whole block: Start, notes, Finish, written to $TEMP natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runlog/run_log.h"
#include "platform/log/log_text.h"
#include "platform/sql/database_error.h"
#include "platform/sql/sql_facts.h"
#include "support/file_bytes.h"
#include "support/run_log_blocks.h"
#include "support/wine_process.h"

namespace orv::runlog {
namespace {

namespace fs = std::filesystem;

// TEMP set to a folder of the test for its length.
class RunLogBlockTest : public ::testing::Test {
protected:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may no longer be valid once the variable changes. hadTemp_ keeps an unset TEMP apart from an
    // empty one.
    void SetUp() override {
        const char* old = std::getenv("TEMP");
        if (old) oldTemp_ = old;
        hadTemp_ = old != nullptr;
        setenv("TEMP", temp_.c_str(), 1);
    }
    // Runs after a failed assertion too, so a test may change TEMP again without undoing it. An
    // absent TEMP is removed rather than set to an empty text, which would be a different state.
    void TearDown() override {
        if (hadTemp_)
            setenv("TEMP", oldTemp_.c_str(), 1);
        else
            unsetenv("TEMP");
    }

    // Must stay ahead of temp_ and log_: members are initialised in declaration order, and temp_
    // calls makeDir on this one.
    test::TestDir dir_;
    std::string temp_ = dir_.makeDir("temp");
    std::string log_ = temp_ + "/run.log";

private:
    std::string oldTemp_;
    bool hadTemp_ = false;
};

TEST_F(RunLogBlockTest, ABlockTellsTheRunInOrder) {
    Start("run.log", "9.8.7");
    Note("Trava", "obtida");
    // The parts are joined as they stand, so the spaces around the arrow and before "linha(s)"
    // belong to the parts themselves.
    Note("Comando", {"DELETE FROM MODELO", " => ", Number(3), " linha(s)"});
    // The line feed must come out as CR LF and a two-space indent, which marks the second line as
    // part of the same item.
    Note("Conex\xE3o", "n\xE3o aberta: attaching failed\nYour user name and password are not defined");
    EXPECT_EQ(Finish(7), 7);

    const std::string text = test::readBytes(log_);
    ASSERT_FALSE(text.empty());
    const std::size_t headerEnd = text.find("\r\n");
    const std::string header = text.substr(0, headerEnd);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(header.rfind("=== ", 0), 0u) << header;
    EXPECT_NE(header.find(" (processo " + std::to_string(getpid()) + ") ==="), std::string::npos) << header;

    const std::string exe = fs::read_symlink("/proc/self/exe").string();
    const std::string items = text.substr(headerEnd + 2);
    // Ends at the open parenthesis because what follows depends on the machine running the test.
    const std::string expectedStart = "Vers\xE3o: 9.8.7\r\nPrograma: " + exe + "\r\nWindows: nenhum (";
    EXPECT_EQ(items.substr(0, expectedStart.size()), expectedStart);
    // The literals are split after \xF3 and \xED because the next letter, d, is a hexadecimal
    // digit and would be taken into the escape.
    const std::string expectedEnd =
        "Trava: obtida\r\n"
        "Comando: DELETE FROM MODELO => 3 linha(s)\r\n"
        "Conex\xE3o: n\xE3o aberta: attaching failed\r\n"
        "  Your user name and password are not defined\r\n"
        "C\xF3" "digo de sa\xED" "da: 7\r\n";
    // Stops the test here if the text is too short: the unsigned subtraction below would wrap
    // round and substr would throw.
    ASSERT_GE(items.size(), expectedEnd.size());
    EXPECT_EQ(items.substr(items.size() - expectedEnd.size()), expectedEnd);
}

TEST_F(RunLogBlockTest, EachRunAppendsItsOwnBlock) {
    for (int run = 0; run < 3; ++run) {
        Start("run.log", "1");
        Note("Corrida", {Number(run)});
        Finish(run);
    }
    const std::string text = test::readBytes(log_);
    std::size_t headers = 0;
    // The first header has no line break before it, so it is looked for bare; later ones must
    // follow a CR LF, which keeps the count to line starts. Three runs give one match at 0 and two
    // after it.
    for (std::size_t at = text.find("=== "); at != std::string::npos; at = text.find("\r\n=== ", at + 1)) ++headers;
    EXPECT_EQ(headers, 3u);
    EXPECT_LT(text.find("Corrida: 0\r\n"), text.find("Corrida: 1\r\n"));
    EXPECT_LT(text.find("Corrida: 1\r\n"), text.find("Corrida: 2\r\n"));
}

// A text from outside that holds a secret shows a fixed note instead,
// whenever the secret became known; the item's label and the program's own
// parts stay, and the program's own texts are written whole.
TEST_F(RunLogBlockTest, ATextFromOutsideHoldingASecretIsLeftOut) {
    const std::string pass = "Pw-Zx81!qq";
    const std::string control("Ctl\x01Secret", 10);
    const std::string omitted = "(omitido: cont\xE9m um dado sigiloso)";
    Start("run.log", "1");
    // The password is concealed one line later, yet the omission is expected, so checking the text
    // just once, as it is noted, would not be enough.
    Note("Antes", {"falhou: "}, Outside{"password " + pass + " noted before it was known"});
    Conceal(pass);
    Conceal(control);
    Conceal("Jo\xE3o Operador");
    Conceal("ab");  // too short to look for
    // Same password in other letter case: the search must not depend on case.
    Note("Depois", {"falhou (result 1): "}, Outside{"user=bob;pwd=PW-ZX81!QQ;"});
    Note("Controle", {"x: "}, Outside{control});
    // The secret was given with the one-byte \xE3, while this text has the capital letter as the
    // UTF-8 pair \xC3\x83. The match has to bridge both the encoding and the letter case.
    Note("Conex\xE3o", {"n\xE3o aberta: "}, Outside{"Your login JO\xC3\x83O OPERADOR is same as one of the SQL role name"});
    // The 10-character password starts 4 characters before the limit. Searching after the cut
    // would see just "Pw-Z", miss the secret and print that piece, so the search must cover the
    // uncut text.
    const std::string longer = std::string(kMaxValue - 4, 'v') + pass;
    Note("Longo", {}, Outside{longer});  // shown only up to the cut
    Note("Curto", {}, Outside{"ab"});
    // A part of a concealed text is not the secret: "Jo\xE3o" alone stays although "Jo\xE3o
    // Operador" is concealed.
    Note("Livre", {}, Outside{"Jo\xE3o"});
    Note("Banco de dados", "servidor:C:\\JO\xC3O OPERADOR\\X.FDB");
    // The password sits in the program's own parts, and the outside part does not hold it, so the
    // whole item stays.
    Note("Programa", {"C:\\", pass, "\\"}, Outside{"outro.exe"});
    Finish(1);

    const std::string text = test::readBytes(log_);
    const std::string expected[] = {
        "Antes: falhou: " + omitted,
        "Depois: falhou (result 1): " + omitted,
        "Controle: x: " + omitted,
        "Conex\xE3o: n\xE3o aberta: " + omitted,
        "Longo: " + omitted,
        "Curto: ab",
        "Livre: Jo\xE3o",
        "Banco de dados: servidor:C:\\JO\xC3O OPERADOR\\X.FDB",
        "Programa: C:\\" + pass + "\\outro.exe",
    };
    // The line breaks on both sides make each comparison cover a whole line, so leftovers after
    // the omission note would fail it.
    for (const std::string& item : expected)
        EXPECT_NE(text.find("\r\n" + item + "\r\n"), std::string::npos) << item << " in " << text;
    for (const char* gone : {"noted before", "user=bob", "Ctl", "role name", "vvvv"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
}

// The platform's facts tell the program's own texts apart from the driver's
// text of a failure: only the latter is checked for the secrets; the server's
// reason that names the database, which the log shows anyway, stays.
TEST_F(RunLogBlockTest, OfAFailureOnlyTheDriversTextIsCheckedForSecrets) {
    using Kind = SqlFact::Kind;
    const std::string database = "servidor:C:\\Dazir Orvandel\\DADOS\\DAZIR_ORVANDEL.FDB";
    const std::string missing = "I/O error during \"open\" operation for file \"C:\\Dazir Orvandel\\DADOS\\"
                                "DAZIR_ORVANDEL.FDB\"\n-Error while trying to open file";
    const std::string omitted = "(omitido: cont\xE9m um dado sigiloso)";
    Start("run.log", "1");
    TellSql({Kind::Secret, "orvandel"});
    TellSql({Kind::Database, database});
    // As the connection tells them (sql_connection.cpp).
    const auto tellFailure = [](Kind kind, std::string_view statement, const DatabaseError& failure) {
        // what() holds the program's words and the driver's text together; the length passed along
        // is what lets the log tell the two apart.
        TellSql({kind, statement, failure.what(), static_cast<long>(TextFromOutside(failure).size())});
    };
    // The secret is in both the statement and the driver's text, in different letter case: the
    // first is shown, the second replaced.
    tellFailure(Kind::NotExecuted, "DELETE FROM MODELO WHERE EQUIP = 'ORVANDEL'",
                DatabaseError({"executing failed (result 1)"}, "exception 1\n-E2E_REFUSED\n-senha OrVaNdEl"));
    tellFailure(Kind::NotRolledBack, {}, DatabaseError({"rolling back failed (result 1)"}, missing));
    NoteConnectionNotOpened(DatabaseError({"attaching failed (result 1)"},
                                          "Your login ORVUSER is same as one of the SQL role name"));
    // With no driver text the item must end after the program's words, with no separator left
    // hanging.
    NoteFailure(DatabaseError({"the driver refused a connection (result 9)"}, {}));
    NoteFailure(Error("CreateFileA failed, system error 2: C:\\Dazir Orvandel\\orvandel.ini"));
    Finish(1);

    const std::vector<test::LogBlock> blocks = test::ParseLogBlocks(test::readBytes(log_));
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<std::string>& items = blocks.front().items;
    // The line feeds inside `missing` show that the parsed items have continuation lines joined
    // back with a bare line feed.
    const std::vector<std::string> expected = {
        "Banco de dados: " + database,
        "Comando: DELETE FROM MODELO WHERE EQUIP = 'ORVANDEL' => falhou: executing failed (result 1): " + omitted,
        "Transa\xE7\xE3o: rollback falhou: rolling back failed (result 1): " + missing,
        "Conex\xE3o: n\xE3o aberta: attaching failed (result 1): Your login ORVUSER is same as one of the SQL role name",
        "Erro: the driver refused a connection (result 9)",
        "Erro: CreateFileA failed, system error 2: C:\\Dazir Orvandel\\orvandel.ini",
        "C\xF3" "digo de sa\xED" "da: 1",
    };
    ASSERT_GE(items.size(), expected.size());
    // Compares the tail alone, since Start writes items of its own first; the size check above
    // keeps the iterator inside the vector.
    const std::vector<std::string> last(items.end() - static_cast<std::ptrdiff_t>(expected.size()), items.end());
    EXPECT_EQ(last, expected);
}

// Only a path of the program's facts excuses a secret that lies inside one of
// its names: the program's other words, however long, excuse nothing, even
// where a text from outside repeats them.
TEST_F(RunLogBlockTest, OnlyAShownPathExcusesASecretInsideIt) {
    const std::string omitted = "(omitido: cont\xE9m um dado sigiloso)";
    Start("run.log", "1");
    Conceal("failed");
    // The driver's text repeats the program's words exactly and is still left out.
    NoteConnectionNotOpened(DatabaseError({"attaching failed (result 1)"}, "attaching failed (result 1)"));
    TellSql({SqlFact::Kind::Database, "C:\\Dados\\NOT_FAILED_YET.FDB"});
    NoteFailure(DatabaseError({"opening failed (result 1)"}, "no such file C:\\Dados\\NOT_FAILED_YET.FDB"));
    Finish(1);

    const std::vector<test::LogBlock> blocks = test::ParseLogBlocks(test::readBytes(log_));
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<std::string>& items = blocks.front().items;
    // The explicit std::string wraps give the braced list one element type, without which it
    // cannot be deduced.
    for (const std::string& expected :
         {"Conex\xE3o: n\xE3o aberta: attaching failed (result 1): " + omitted,
          std::string("Banco de dados: C:\\Dados\\NOT_FAILED_YET.FDB"),
          std::string("Erro: opening failed (result 1): no such file C:\\Dados\\NOT_FAILED_YET.FDB")})
        EXPECT_NE(std::find(items.begin(), items.end(), expected), items.end()) << expected;
}

TEST_F(RunLogBlockTest, ConcealedTextsAreForgottenWithTheRun) {
    Start("run.log", "1");
    Conceal("Segredo1");
    Finish(0);
    Start("run.log", "1");
    Note("Texto", "Segredo1");
    Finish(0);
    EXPECT_NE(test::readBytes(log_).find("Texto: Segredo1\r\n"), std::string::npos);
}

TEST_F(RunLogBlockTest, NumbersFromTheSmallestToTheLargest) {
    struct Case {
        // The limits carry no text because the width of long differs between platforms;
        // std::to_string supplies it. LONG_MIN matters because its negation does not fit in a
        // long.
        long value;
        const char* text;
    } const cases[] = {{0, "0"}, {7, "7"}, {-42, "-42"}, {1234567890L, "1234567890"}, {LONG_MAX, nullptr},
                       {LONG_MIN, nullptr}};
    for (const Case& c : cases) {
        const std::string expected = c.text ? c.text : std::to_string(c.value);
        EXPECT_EQ(std::string_view(Number(c.value)), expected);
    }
}

TEST_F(RunLogBlockTest, WithoutStartNothingIsWritten) {
    Note("Solto", "x");
    EXPECT_EQ(Finish(3), 3);
    EXPECT_FALSE(fs::exists(log_));
    // The note left over does not creep into the next run's block.
    Start("run.log", "1");
    Finish(0);
    EXPECT_EQ(test::readBytes(log_).find("Solto"), std::string::npos);
}

TEST_F(RunLogBlockTest, ALogThatCannotBeWrittenOnlyLosesTheLog) {
    // This folder is not created, and the last check makes sure that logging does not create it
    // either.
    setenv("TEMP", dir_.file("missing").c_str(), 1);
    Start("run.log", "1");
    Note("x", "y");
    EXPECT_EQ(Finish(5), 5);
    EXPECT_FALSE(fs::exists(dir_.file("missing")));
}

TEST_F(RunLogBlockTest, ARunawayBlockStaysBounded) {
    Start("run.log", "1");
    // Unbounded, these notes would take 2000 lines of 111 bytes, about 222,000 bytes, far over the
    // 71,680 allowed below.
    for (int i = 0; i < 2000; ++i) Note("Comando", std::string(100, 'c'));
    Finish(1);
    const std::string text = test::readBytes(log_);
    EXPECT_LT(text.size(), 70u * 1024u);
    // The last 22 bytes are the exit code line with the line break before it: the bound must not
    // cost the block its ending.
    EXPECT_EQ(text.substr(text.size() - 22), "\r\nC\xF3" "digo de sa\xED" "da: 1\r\n");
}

}  // namespace
}  // namespace orv::runlog
