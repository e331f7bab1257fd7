// The run log of the whole program, with TEMP set to the test's own folder:
// what a block tells of a successful run, of a failing statement, of a
// database that cannot be opened and of a refused copy; that the secrets of
// the definitions never reach it; its bound; and that a log which cannot be
// written changes nothing of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "support/file_bytes.h"
#include "support/run_log_blocks.h"
#include "e2e/e2e_fixture.h"
#include "orv_version.h"

namespace orv::e2e {
namespace {

namespace fs = std::filesystem;
using test::describe;

constexpr std::size_t kLimit = 256 * 1024;

const char kSuccess[] = "C\xF3" "digo de sa\xED" "da: 0";
const char kFailure[] = "C\xF3" "digo de sa\xED" "da: 1";
const char kRefusedGuard[] = "Trava OneCopyMutex: em uso: outra c\xF3pia em execu\xE7\xE3o";

const char* const kStatements[] = {
    "DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'",  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)",
    "DELETE FROM MODELO WHERE EQUIP = 'MORZA 584'",  "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA 584', 9)",
    "DELETE FROM MODELO WHERE EQUIP = 'MORZA KIRO'", "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('MORZA KIRO', 15)",
};

// Secrets the definitions of these tests carry beside the password.
const char kCustomSecret[] = "Cu5tomSecret";
const char kCustomUser[] = "zedsupport";
const std::string kCustomString = std::string("Custom String=user=") + kCustomUser + ";password=" + kCustomSecret;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// What an item holding a secret shows.
const char kOmitted[] = "(omitido: cont\xE9m um dado sigiloso)";

using Block = test::LogBlock;

std::vector<Block> parseBlocks(const std::string& text) { return test::ParseLogBlocks(text); }

void expectHeader(const Block& block) {
    static const std::regex header("=== \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\(processo \\d+\\) ===");
    EXPECT_TRUE(std::regex_match(block.header, header)) << block.header;
}

class RunLogTest : public E2eTest {
protected:
    void SetUp() override {
        E2eTest::SetUp();
        if (HasFatalFailure()) return;
        temp_ = dir_.makeDir("temp");
        setTemp(temp_);
    }

    // TEMP of every program started from now on.
    void setTemp(const std::string& folder) {
        temp_env_.reset();
        temp_env_ = std::make_unique<test::ScopedWineUserEnvironment>("TEMP", test::toDosPath(folder));
        ASSERT_TRUE(temp_env_->ok());
    }

    std::string logPath() const { return temp_ + "/" + kLogName; }
    std::string logText() const { return test::readBytes(logPath()); }
    std::vector<Block> blocks() const { return parseBlocks(logText()); }

    // The log holds no secret of the definitions, in any letter case (the
    // letters beyond ASCII: each form given in `more`).
    void expectNoSecrets(const std::vector<std::string>& more = {}) const {
        const std::string text = asciiLower(logText());
        std::vector<std::string> secrets = {test::firebirdPassword(), test::kFirebirdUser, kCustomSecret, kCustomUser};
        secrets.insert(secrets.end(), more.begin(), more.end());
        for (const std::string& secret : secrets)
            EXPECT_EQ(text.find(asciiLower(secret)), std::string::npos) << "the log holds \"" << secret << "\"";
    }

    // One run to its closing box with that text, the program showing no other
    // box meanwhile; OK pressed; its exit code.
    int runToOnlyBox(const ProgramFolder& folder, const std::string& caption, const std::string& text) {
        ProgramRun run(folder);
        const MessageBoxInfo box = messageBox(run, caption);
        EXPECT_EQ(box.text, text);
        for (const Window& window : windowsOf(box.window.pid))
            EXPECT_TRUE(window.hwnd == box.window.hwnd || window.className != "#32770")
                << "another box: \"" << window.text << "\"";
        pressOk(box);
        const test::ExitStatus status = run.finish();
        EXPECT_TRUE(status.exited) << describe(status);
        return status.code;
    }

    std::string temp_;
    std::unique_ptr<test::ScopedWineUserEnvironment> temp_env_;
};

const std::vector<ModelRow> kRows = {
    {"REP MORZA", 1, "antigo"}, {"REP MORZA", 7, std::nullopt}, {"MORZA 584", 15, "trocado"}, {"OUTRO 100", 2, "outro"}};

TEST_F(RunLogTest, ASuccessfulRunTellsAllItDid) {
    createModelo(kRows);
    Definitions definitions;
    definitions.extraLines = {kCustomString};
    const ProgramFolder folder = install(definitions);
    Leftover leftover(dir_, "a", kLeftoverName);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const Block& block = all.front();
    expectHeader(block);
    const std::string dosFolder = test::toDosPath(folder.path());
    const std::vector<std::string> expected = {
        std::string("Vers\xE3o: ") + ORV_VERSION_STRING,
        "Programa: " + test::toDosPath(folder.exe()),
        "Windows: ",  // checked below
        "Trava OneCopyMutex: obtida",
        "Defini\xE7\xF5" "es: " + dosFolder + "\\dbxconnections.ini",
        "Registro de drivers: " + dosFolder + "\\dbxdrivers.ini",
        "Driver: Interbase",
        "Biblioteca do driver: embutida no programa (getSQLDriverINTERBASE): " + dosFolder +
            "\\dbexpint.dll n\xE3o existe",
        "Biblioteca cliente: gds32.dll",
        "Banco de dados: " + databaseName(),
        "Servidor: ",  // checked below
        "Conex\xE3o: aberta",
        "Processos encerrados: Dazir_Orvandel_Zedare_Morza.tmp: 1 de 1 encontrado(s)",
        "Espera por bloqueios: at\xE9 30 s (lock time-out do servidor)",
        "Transa\xE7\xE3o: iniciada",
        std::string("Comando: ") + kStatements[0] + " => 2 linha(s)",
        std::string("Comando: ") + kStatements[1] + " => 1 linha(s)",
        std::string("Comando: ") + kStatements[2] + " => 1 linha(s)",
        std::string("Comando: ") + kStatements[3] + " => 1 linha(s)",
        std::string("Comando: ") + kStatements[4] + " => 0 linha(s)",
        std::string("Comando: ") + kStatements[5] + " => 1 linha(s)",
        "Transa\xE7\xE3o: confirmada (commit)",
        kSuccess,
    };
    ASSERT_EQ(block.items.size(), expected.size()) << logText();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i == 2)
            EXPECT_TRUE(std::regex_match(block.items[i], std::regex("Windows: NT \\d+\\.\\d+\\.\\d+.*")))
                << block.items[i];
        else if (i == 10)
            EXPECT_TRUE(std::regex_match(block.items[i], std::regex("Servidor: LI-V3\\.0\\.\\d+\\.\\d+ Firebird 3\\.0")))
                << block.items[i];
        else
            EXPECT_EQ(block.items[i], expected[i]);
    }
    expectNoSecrets();
}

TEST_F(RunLogTest, TheWindows95FamilyIsToldApart) {
    createModelo(kRows);
    const ProgramFolder folder = install();
    test::ScopedWineAppVersion version(kExeName, "win95");
    ASSERT_TRUE(version.ok());

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);
    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u);
    const std::string* windows = all.front().find("Windows: ");
    ASSERT_NE(windows, nullptr);
    EXPECT_TRUE(std::regex_match(*windows, std::regex("Windows: 95 4\\.\\d+\\.\\d+.*"))) << *windows;
    EXPECT_NE(all.front().find("Processos encerrados: Dazir_Orvandel_Zedare_Morza.tmp: 0 de 0 encontrado(s)"),
              nullptr);
}

struct FailureCase {
    const char* label;
    bool table;
    std::vector<std::string> setup;
    std::size_t failing;                // which statement fails
    std::vector<std::string> reason;    // what the server's reason holds
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.label; }

const FailureCase kFailures[] = {
    {"TriggerRefusesTheFirstDelete",
     true,
     {"CREATE EXCEPTION E2E_REFUSED 'REP MORZA stays'",
      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
      "IF (OLD.EQUIP = 'REP MORZA') THEN EXCEPTION E2E_REFUSED; END"},
     0,
     {"E2E_REFUSED", "REP MORZA stays", "MODELO_NO_DELETE"}},
    {"TriggerRefusesTheLastInsert",
     true,
     {"CREATE EXCEPTION E2E_REFUSED 'no KIRO here'",
      "CREATE TRIGGER MODELO_NO_KIRO FOR MODELO BEFORE INSERT AS BEGIN "
      "IF (NEW.EQUIP = 'MORZA KIRO') THEN EXCEPTION E2E_REFUSED; END"},
     5,
     {"E2E_REFUSED", "no KIRO here", "MODELO_NO_KIRO"}},
};

class FailedRunLogTest : public RunLogTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedRunLogTest, NamesTheFailingStatementAndTheServersReason) {
    const FailureCase& c = GetParam();
    if (c.table) createModelo(kRows);
    for (const std::string& sql : c.setup) db_->execute(sql);
    Definitions definitions;
    definitions.extraLines = {kCustomString};
    const ProgramFolder folder = install(definitions);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kFailedBox), 1);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const std::vector<std::string>& items = all.front().items;
    std::vector<std::string> statements;
    for (const std::string& item : items)
        if (startsWith(item, "Comando: ")) statements.push_back(item);
    ASSERT_EQ(statements.size(), c.failing + 1) << logText();
    for (std::size_t i = 0; i < c.failing; ++i) {
        EXPECT_TRUE(startsWith(statements[i], std::string("Comando: ") + kStatements[i] + " => ")) << statements[i];
        EXPECT_TRUE(std::regex_search(statements[i], std::regex(" => \\d+ linha\\(s\\)$"))) << statements[i];
    }
    const std::string& failed = statements.back();
    EXPECT_TRUE(startsWith(failed, std::string("Comando: ") + kStatements[c.failing] + " => falhou: ")) << failed;
    for (const std::string& part : c.reason) EXPECT_NE(failed.find(part), std::string::npos) << part << " in " << failed;

    // Then the rollback, and the end.
    ASSERT_GE(items.size(), 3u);
    EXPECT_EQ(items[items.size() - 3], failed);
    EXPECT_EQ(items[items.size() - 2], "Transa\xE7\xE3o: desfeita (rollback)");
    EXPECT_EQ(items.back(), kFailure);
    expectNoSecrets();
}

INSTANTIATE_TEST_SUITE_P(Statements, FailedRunLogTest, ::testing::ValuesIn(kFailures),
                         [](const ::testing::TestParamInfo<FailureCase>& p) { return std::string(p.param.label); });

// The run reserves MODELO when its transaction starts: without the table the
// start is what fails, with the server's reason, and no statement runs.
TEST_F(RunLogTest, AMissingTableIsToldAtTheTransactionsStart) {
    Definitions definitions;
    definitions.extraLines = {kCustomString};
    const ProgramFolder folder = install(definitions);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kFailedBox), 1);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const std::vector<std::string>& items = all.front().items;
    for (const std::string& item : items) EXPECT_FALSE(startsWith(item, "Comando: ")) << item;
    ASSERT_GE(items.size(), 2u);
    const std::string& start = items[items.size() - 2];
    EXPECT_TRUE(startsWith(start, "Transa\xE7\xE3o: n\xE3o iniciada: ")) << start;
    EXPECT_NE(start.find("MODELO"), std::string::npos) << start;
    EXPECT_EQ(items.back(), kFailure);
    expectNoSecrets();
}

struct OpenFailureCase {
    const char* label;
    std::function<void(Definitions&)> change;
    std::vector<std::string> reason;
};

void PrintTo(const OpenFailureCase& c, std::ostream* out) { *out << c.label; }

// A user name and a password that nothing else in a log could hold.
const char kRefusedUser[] = "ZedUser7q";
const char kRefusedPassword[] = "Pw-Zx81!qq";

const OpenFailureCase kOpenFailures[] = {
    {"PasswordRefused",
     [](Definitions& d) {
         d.credentials = false;
         d.extraLines = {std::string("User_Name=") + kRefusedUser, std::string("Password=") + kRefusedPassword,
                         kCustomString};
     },
     {"attaching failed", "Your user name and password are not defined"}},
    {"NoDefinitionsFile", [](Definitions& d) { d.definitionsFile = false; }, {"CreateFileA failed, system error 2"}},
    {"ClientLibraryMissing", [](Definitions& d) { d.vendorLib = "gds99.dll"; }, {"gds99.dll"}},
};

class OpenFailureLogTest : public RunLogTest, public ::testing::WithParamInterface<OpenFailureCase> {};

TEST_P(OpenFailureLogTest, TellsWhyTheDatabaseWasNotFound) {
    const OpenFailureCase& c = GetParam();
    createModelo(kRows);
    Definitions definitions;
    c.change(definitions);
    const ProgramFolder folder = install(definitions);

    EXPECT_EQ(runToOnlyBox(folder, kTitle, kDatabaseNotFound), 1);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const std::vector<std::string>& items = all.front().items;
    const std::string* open = all.front().find("Conex\xE3o: ");
    ASSERT_NE(open, nullptr) << logText();
    EXPECT_TRUE(startsWith(*open, "Conex\xE3o: n\xE3o aberta: ")) << *open;
    for (const std::string& part : c.reason) EXPECT_NE(open->find(part), std::string::npos) << part << " in " << *open;
    EXPECT_NE(all.front().find("Defini\xE7\xF5" "es: " + test::toDosPath(folder.path()) + "\\dbxconnections.ini"),
              nullptr);
    EXPECT_EQ(all.front().find("Transa\xE7\xE3o: "), nullptr);
    EXPECT_EQ(all.front().find("Comando: "), nullptr);
    EXPECT_EQ(items.back(), kFailure);
    expectNoSecrets({kRefusedUser, kRefusedPassword});
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenFailureLogTest, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailureCase>& p) { return std::string(p.param.label); });

// A secret of the definitions inside a text that is no secret itself: the
// whole item is left out, so that neither the secret nor its place shows.
enum class SecretIn {
    DatabasePath,           // the password, in capitals, as a folder of the database's path
    TriggersException,      // the user name, as the server gives CURRENT_USER
    ServersReasonInUtf8,    // Custom String, non-ASCII, in capitals, in the server's UTF-8 text
};

struct SecretCase {
    const char* label;
    SecretIn where;
};

void PrintTo(const SecretCase& c, std::ostream* out) { *out << c.label; }

const SecretCase kSecretCases[] = {
    {"PasswordInTheDatabasePath", SecretIn::DatabasePath},
    {"UserNameInATriggersException", SecretIn::TriggersException},
    {"CustomStringInTheServersReasonInUtf8", SecretIn::ServersReasonInUtf8},
};

class SecretLogTest : public RunLogTest, public ::testing::WithParamInterface<SecretCase> {};

TEST_P(SecretLogTest, TheItemHoldingItIsLeftOut) {
    const SecretCase& c = GetParam();
    createModelo(kRows);
    const std::string password = test::firebirdPassword();
    Definitions definitions;
    std::vector<std::string> forms;    // of the secret, none of which the log may hold
    std::vector<std::string> omitted;  // labels of the items left out
    int code = 0;
    std::string caption = kBoxCaption;
    std::string box = kDoneBox;
    switch (c.where) {
    case SecretIn::DatabasePath: {
        ASSERT_EQ(password.find_first_of("/\\:"), std::string::npos) << "a password no folder can be named";
        const std::string named = asciiUpper(password);
        fs::create_directory_symlink(db_->folder(), dir_.file(named));
        definitions.database = db_->serverAddress() + ":" +
                               test::toDosPath(dir_.file(named + "/" + fs::path(db_->path()).filename().string()));
        forms = {password};
        omitted = {"Banco de dados"};
        break;
    }
    case SecretIn::TriggersException:
        db_->execute({"CREATE EXCEPTION E2E_REFUSED 'recusado'",
                      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
                      "EXCEPTION E2E_REFUSED 'recusado para ' || CURRENT_USER; END"});
        definitions.credentials = false;
        definitions.extraLines = {"User_Name=SysDba", "Password=" + password};
        forms = {"SysDba"};
        omitted = {"Comando"};
        code = 1;
        box = kFailedBox;
        break;
    case SecretIn::ServersReasonInUtf8:
        // The folder as Linux names it (UTF-8); the definitions name it in
        // Windows-1252, and the server's reason gives it back in UTF-8.
        dir_.makeDir("SEGREDO\xC3\x87\xC3\x83O");
        definitions.database =
            db_->serverAddress() + ":" + test::toDosPath(dir_.path()) + "\\SEGREDO\xC7\xC3O\\FALTA.FDB";
        definitions.extraLines = {"Custom String=Segredo\xE7\xE3o"};
        forms = {"segredo\xE7\xE3o", "SEGREDO\xC7\xC3O", "segredo\xC3\xA7\xC3\xA3o", "SEGREDO\xC3\x87\xC3\x83O"};
        omitted = {"Banco de dados", "Conex\xE3o"};
        code = 1;
        caption = kTitle;
        box = kDatabaseNotFound;
        break;
    }
    const ProgramFolder folder = install(definitions);

    EXPECT_EQ(runToOnlyBox(folder, caption, box), code);
    if (code == 0) {
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO WHERE EQUIP = 'MORZA KIRO' AND CODIGO = 15"), "1");
    } else {
        EXPECT_EQ(modelo(), rowsOf(kRows));
    }

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    for (const std::string& label : omitted) {
        const std::string* item = all.front().find(label + ": ");
        ASSERT_NE(item, nullptr) << label << " in " << logText();
        EXPECT_EQ(*item, label + ": " + kOmitted);
    }
    EXPECT_EQ(all.front().items.back(), code == 0 ? kSuccess : kFailure);
    expectNoSecrets(forms);
}

INSTANTIATE_TEST_SUITE_P(Secrets, SecretLogTest, ::testing::ValuesIn(kSecretCases),
                         [](const ::testing::TestParamInfo<SecretCase>& p) { return std::string(p.param.label); });

// The definitions file the parameters come from is always the one beside the
// program; the lookup's own, named in the registry, is read for the driver
// name and said so, as is the drivers file.
TEST_F(RunLogTest, FilesNamedInTheRegistryAreSaidSo) {
    const char* const key = "HKCU\\Software\\Borland\\DBExpress";
    test::deleteWineRegistryKey(key);
    createModelo(kRows);
    const ProgramFolder folder = install();
    const std::string elsewhere = dir_.makeDir("elsewhere");
    fs::copy_file(folder.path() + "/dbxconnections.ini", elsewhere + "/definitions.ini");
    fs::copy_file(folder.path() + "/dbxdrivers.ini", elsewhere + "/drivers.ini");
    const std::string lookupFile = test::toDosPath(elsewhere + "/definitions.ini");
    const std::string drivers = test::toDosPath(elsewhere + "/drivers.ini");
    const bool set = test::setWineRegistryValue(key, "Connection Registry File", lookupFile) &&
                     test::setWineRegistryValue(key, "Driver Registry File", drivers);

    const int code = set ? runToOnlyBox(folder, kBoxCaption, kDoneBox) : -1;
    test::deleteWineRegistryKey(key);
    ASSERT_TRUE(set);
    EXPECT_EQ(code, 0);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u);
    const std::string named = " (indicado em HKCU\\Software\\Borland\\DBExpress)";
    const Block& block = all.front();
    const std::string label = "Defini\xE7\xF5" "es: ";
    std::vector<std::string> read;
    for (const std::string& item : block.items)
        if (startsWith(item, label)) read.push_back(item);
    EXPECT_EQ(read, (std::vector<std::string>{label + test::toDosPath(folder.path()) + "\\dbxconnections.ini",
                                              label + lookupFile + named}))
        << logText();
    EXPECT_NE(block.find("Registro de drivers: " + drivers + named), nullptr) << logText();
    expectNoSecrets();
}

// Two copies started at the same moment each append a whole block: the
// refused one tells its guard, the other its run.
TEST_F(RunLogTest, TwoCopiesAtOnceEachWriteAWholeBlock) {
    createModelo(kRows);
    const ProgramFolder first = install({}, "first");
    const ProgramFolder second = install({}, "second", "ATUALIZA_Copia.exe");

    ProgramRun runs[] = {ProgramRun(first), ProgramRun(second)};
    for (ProgramRun& run : runs) {
        test::WindowQuery query;
        query.className = "#32770";
        query.exe = run.exeName();
        const Window box = waitForWindow(run, query, "a message box");
        pressOk(messageBox(run, box.text));
    }
    int codes[2];
    for (int i = 0; i < 2; ++i) {
        const test::ExitStatus status = runs[i].finish();
        ASSERT_TRUE(status.exited) << describe(status);
        codes[i] = status.code;
    }
    ASSERT_EQ(codes[0] + codes[1], 1) << "one copy ran, the other was refused";

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 2u) << logText();
    int refused = 0;
    int ran = 0;
    for (const Block& block : all) {
        expectHeader(block);
        // The version, the program, Windows, then the guard.
        ASSERT_GE(block.items.size(), 5u) << logText();
        if (block.items[3] == kRefusedGuard) {
            ++refused;
            EXPECT_EQ(block.items.size(), 5u) << "nothing more happens: " << logText();
            EXPECT_EQ(block.items.back(), kFailure);
        } else {
            ++ran;
            EXPECT_EQ(block.items[3], "Trava OneCopyMutex: obtida");
            EXPECT_EQ(block.items.back(), kSuccess);
        }
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(ran, 1);
}

// A block such as an older run left, `size` bytes long.
std::string oldBlock(int number, std::size_t size) {
    std::string text = "=== 2001-02-03 04:05:06 (processo " + std::to_string(number) + ") ===\r\nVers\xE3o: 0.9\r\n";
    const std::string end = std::string(kSuccess) + "\r\n";
    const std::string item = "Comando: " + std::string(" => 1 linha(s)\r\n");
    text += "Comando: " + std::string(size - text.size() - end.size() - item.size(), 'x') + " => 1 linha(s)\r\n";
    return text + end;
}

// Blocks of older runs, of varied sizes, 300 KB in all: past the log's bound.
std::vector<std::string> oldBlocks() {
    std::vector<std::string> old;
    std::size_t total = 0;
    for (int i = 0; total < 300 * 1024; ++i) {
        old.push_back(oldBlock(i, 250 + (i * 37) % 200));
        total += old.back().size();
    }
    return old;
}

std::string joined(const std::vector<std::string>& blocks) {
    std::string text;
    for (const std::string& block : blocks) text += block;
    return text;
}

TEST_F(RunLogTest, PastItsBoundTheOldestWholeRunsGo) {
    createModelo(kRows);
    const ProgramFolder folder = install();
    const std::vector<std::string> old = oldBlocks();
    for (std::size_t i = 0; i < old.size(); ++i) ASSERT_EQ(old[i].size(), 250 + (i * 37) % 200);
    const std::string prefilled = joined(old);
    test::writeBytes(logPath(), prefilled);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    const std::string text = logText();
    EXPECT_LE(text.size(), kLimit);
    const std::vector<Block> all = blocks();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all.back().items.back(), kSuccess);
    EXPECT_EQ(all.back().items.front(), std::string("Vers\xE3o: ") + ORV_VERSION_STRING);
    // What is left of the old log is its newest whole blocks, as many as fit.
    const std::size_t newBlock = text.size() - text.rfind("\r\n=== ") - 2;
    std::size_t keptBytes = 0;
    std::size_t kept = 0;
    while (kept < old.size() && keptBytes + old[old.size() - 1 - kept].size() + newBlock <= kLimit)
        keptBytes += old[old.size() - 1 - kept++].size();
    EXPECT_EQ(all.size(), kept + 1);
    EXPECT_EQ(text.substr(0, text.size() - newBlock), prefilled.substr(prefilled.size() - keptBytes));
}

// The 95 family has nothing to tell a file of its own with: there the log
// only grows, and no older run is ever dropped.
TEST_F(RunLogTest, OnTheWindows95FamilyTheLogOnlyGrows) {
    createModelo(kRows);
    const ProgramFolder folder = install();
    test::ScopedWineAppVersion version(kExeName, "win95");
    ASSERT_TRUE(version.ok());
    const std::string prefilled = joined(oldBlocks());
    test::writeBytes(logPath(), prefilled);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    const std::string text = logText();
    ASSERT_GT(text.size(), prefilled.size());
    EXPECT_TRUE(text.compare(0, prefilled.size(), prefilled) == 0) << "the older runs changed";
    const std::vector<Block> added = parseBlocks(text.substr(prefilled.size()));
    ASSERT_EQ(added.size(), 1u);
    expectHeader(added.front());
    EXPECT_EQ(added.front().items.back(), kSuccess);
}

enum class Unwritable {
    TempFolderMissing,
    LogIsAFolder,
    LogHeldByAnotherProgram,
    // The log's name made a link to another file: Wine follows a Unix
    // symbolic link unseen, so that file must be refused for what it is.
    SymbolicLinkToAFile,       // not a log: refused for its start
    SymbolicLinkToAnEmptyFile,  // refused for being empty
    SymbolicLinkToNothing,      // the log is not made through it
    HardLinkToALog,             // a log with 300 KB of runs: refused for its second name
};

struct UnwritableCase {
    const char* label;
    Unwritable how;
    bool runFails;
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.label; }

const UnwritableCase kUnwritable[] = {
    {"TempFolderMissing", Unwritable::TempFolderMissing, false},
    {"LogIsAFolder", Unwritable::LogIsAFolder, false},
    {"LogIsAFolderAndTheRunFails", Unwritable::LogIsAFolder, true},
    {"LogHeldByAnotherProgram", Unwritable::LogHeldByAnotherProgram, false},
    {"SymbolicLinkToAFile", Unwritable::SymbolicLinkToAFile, false},
    {"SymbolicLinkToAnEmptyFile", Unwritable::SymbolicLinkToAnEmptyFile, false},
    {"SymbolicLinkToNothing", Unwritable::SymbolicLinkToNothing, false},
    {"HardLinkToALog", Unwritable::HardLinkToALog, false},
};

class UnwritableLogTest : public RunLogTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableLogTest, TheRunGoesAsAlways) {
    const UnwritableCase& c = GetParam();
    if (!c.runFails) createModelo(kRows);
    const ProgramFolder folder = install();
    std::unique_ptr<test::WineProcess> holder;
    const std::string missing = dir_.file("missing");
    const std::string other = dir_.file("other.file");
    std::string otherBytes;
    switch (c.how) {
    case Unwritable::TempFolderMissing:
        setTemp(missing);
        break;
    case Unwritable::LogIsAFolder:
        fs::create_directory(logPath());
        break;
    case Unwritable::LogHeldByAnotherProgram:
        test::writeBytes(logPath(), "held\r\n");
        holder = startHolder("file_holder.exe", {test::toDosPath(logPath())});
        break;
    case Unwritable::SymbolicLinkToAFile:
    case Unwritable::SymbolicLinkToAnEmptyFile:
        for (int line = 0; c.how == Unwritable::SymbolicLinkToAFile && otherBytes.size() < 300000; ++line)
            otherBytes += "linha " + std::to_string(line) + " de um arquivo de outro usu\xE1rio\r\n";
        test::writeBytes(other, otherBytes);
        fs::create_symlink(other, logPath());
        break;
    case Unwritable::SymbolicLinkToNothing:
        fs::create_symlink(other, logPath());
        break;
    case Unwritable::HardLinkToALog:
        otherBytes = joined(oldBlocks());
        test::writeBytes(other, otherBytes);
        fs::create_hard_link(other, logPath());
        break;
    }

    if (c.runFails) {
        EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kFailedBox), 1);
    } else {
        EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);
        EXPECT_EQ(db_->value("SELECT COUNT(*) FROM MODELO WHERE EQUIP = 'MORZA KIRO' AND CODIGO = 15"), "1");
    }
    switch (c.how) {
    case Unwritable::TempFolderMissing:
        EXPECT_FALSE(fs::exists(missing));
        break;
    case Unwritable::LogIsAFolder:
        EXPECT_TRUE(fs::is_directory(logPath()));
        EXPECT_TRUE(fs::is_empty(logPath()));
        break;
    case Unwritable::LogHeldByAnotherProgram:
        EXPECT_EQ(logText(), "held\r\n");
        break;
    case Unwritable::SymbolicLinkToAFile:
    case Unwritable::SymbolicLinkToAnEmptyFile:
    case Unwritable::HardLinkToALog: {
        const std::string now = test::readBytes(other);
        EXPECT_TRUE(now == otherBytes) << "the other file went from " << otherBytes.size() << " to " << now.size()
                                       << " bytes";
        if (c.how == Unwritable::HardLinkToALog)
            EXPECT_EQ(fs::hard_link_count(other), 2u);
        else
            EXPECT_TRUE(fs::is_symlink(logPath()));
        break;
    }
    case Unwritable::SymbolicLinkToNothing:
        EXPECT_TRUE(fs::is_symlink(logPath()));
        EXPECT_FALSE(fs::exists(other)) << "made through the link";
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Logs, UnwritableLogTest, ::testing::ValuesIn(kUnwritable),
                         [](const ::testing::TestParamInfo<UnwritableCase>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::e2e
