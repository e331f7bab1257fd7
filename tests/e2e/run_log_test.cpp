// The run log of the whole program, with TEMP set to the test's own folder:
// what a block tells of a successful run, of a failing statement, of a
// database that cannot be opened and of a refused copy; that the secrets of
// the definitions never reach it; its bound; and that a log which cannot be
// written changes nothing of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "support/file_bytes.h"
#include "support/firebird_server.h"
#include "support/run_log_blocks.h"
#include "support/scoped_aside.h"
#include "support/windows_family.h"
#include "e2e/e2e_fixture.h"
#include "orv_version.h"

namespace orv::e2e {
namespace {

namespace fs = std::filesystem;
using test::describe;

constexpr std::size_t kLimit = 256 * 1024;

// Items are found by their labels: a new item anywhere changes no test but
// those that read a block whole.
const char kExitCode[] = "C\xF3" "digo de sa\xED" "da: ";
const char kSuccess[] = "C\xF3" "digo de sa\xED" "da: 0";
const char kFailure[] = "C\xF3" "digo de sa\xED" "da: 1";
const char kRolledBack[] = "Transa\xE7\xE3o: desfeita (rollback)";
const char kRefusedGuard[] = "Trava OneCopyMutex: em uso: outra c\xF3pia em execu\xE7\xE3o";

// The run's statements: each model's DELETE and INSERT, in the order of the run.
const std::vector<std::string> kStatements = [] {
    std::vector<std::string> statements;
    for (const test::PackageModel& m : kModels) {
        statements.push_back(test::deleteStatement(m));
        statements.push_back(test::insertStatement(m));
    }
    return statements;
}();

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

    // The log holds neither the password nor Custom String, in any letter
    // case (the letters beyond ASCII: each form given in `more`). The user
    // name is no secret.
    void expectNoSecrets(const std::vector<std::string>& more = {}) const {
        const std::string text = asciiLower(logText());
        std::vector<std::string> secrets = {test::firebirdPassword(), kCustomSecret, kCustomUser};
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

// Two rows of the first model, one of the second, one of another model.
const std::vector<ModelRow> kRows = {{model(0).name, otherCode(), "antigo"},
                                     {model(0).name, otherCode(), std::nullopt},
                                     {model(1).name, otherCode(), "trocado"},
                                     {"OUTRO 100", 2, "outro"}};

// Every item of a successful run of the program in `folder` on `database`,
// one leftover ended; the Windows and server versions as patterns.
std::vector<std::string> successfulRunItems(const ProgramFolder& folder, const std::string& database) {
    const std::string dosFolder = test::toDosPath(folder.path());
    std::vector<std::string> items = {
        std::string("Vers\xE3o: ") + ORV_VERSION_STRING,
        "Programa: " + test::toDosPath(folder.exe()),
        "Windows: NT \\d+\\.\\d+\\.\\d+.*",
        "Trava OneCopyMutex: obtida",
        "Defini\xE7\xF5" "es: " + dosFolder + "\\dbxconnections.ini",
        "Registro de drivers: " + dosFolder + "\\dbxdrivers.ini",
        "Driver: Interbase",
        "Biblioteca do driver: embutida no programa (getSQLDriverINTERBASE): " + dosFolder +
            "\\dbexpint.dll n\xE3o existe",
        "Biblioteca cliente: gds32.dll",
        "Banco de dados: " + database,
        "Servidor: LI-V3\\.0\\.\\d+\\.\\d+ Firebird 3\\.0",
        "Conex\xE3o: aberta",
        "Processos encerrados: " + kLeftoverName + ": 1 de 1 encontrado(s)",
        "Espera por bloqueios: at\xE9 " + std::to_string(ORV_LOCK_WAIT_SECONDS) + " s (lock time-out do servidor)",
        "Transa\xE7\xE3o: iniciada",
    };
    // kRows' two rows of the first model and one of the second go.
    for (std::size_t i = 0; i < kStatements.size(); i += 2) {
        items.push_back("Comando: " + kStatements[i] + " => " + (i == 0 ? "2" : i == 2 ? "1" : "0") + " linha(s)");
        items.push_back("Comando: " + kStatements[i + 1] + " => 1 linha(s)");
    }
    items.push_back("Transa\xE7\xE3o: confirmada (commit)");
    items.push_back(kSuccess);
    return items;
}

// The items are those expected, whole, in order (the versions by pattern).
void expectItems(const Block& block, const std::vector<std::string>& expected) {
    ASSERT_EQ(block.items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool pattern = startsWith(expected[i], "Windows: ") || startsWith(expected[i], "Servidor: ");
        if (pattern)
            EXPECT_TRUE(std::regex_match(block.items[i], std::regex(expected[i]))) << block.items[i];
        else
            EXPECT_EQ(block.items[i], expected[i]);
    }
}

TEST_F(RunLogTest, ASuccessfulRunTellsAllItDid) {
    createModelo(kRows);
    Definitions definitions;
    definitions.extraLines = {kCustomString};
    const ProgramFolder folder = install(definitions);
    Leftover leftover(dir_, "a", kLeftoverName);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    expectHeader(all.front());
    expectItems(all.front(), successfulRunItems(folder, databaseName()));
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
    EXPECT_NE(all.front().find("Processos encerrados: " + kLeftoverName + ": 0 de 0 encontrado(s)"), nullptr);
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
     {"CREATE EXCEPTION E2E_REFUSED 'the first model stays'",
      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
      "IF (OLD.EQUIP = '" + model(0).name + "') THEN EXCEPTION E2E_REFUSED; END"},
     0,
     {"E2E_REFUSED", "the first model stays", "MODELO_NO_DELETE"}},
    {"TriggerRefusesTheLastInsert",
     true,
     {"CREATE EXCEPTION E2E_REFUSED 'no last model here'",
      "CREATE TRIGGER MODELO_NO_LAST FOR MODELO BEFORE INSERT AS BEGIN "
      "IF (NEW.EQUIP = '" + lastModel().name + "') THEN EXCEPTION E2E_REFUSED; END"},
     kModels.size() * 2 - 1,
     {"E2E_REFUSED", "no last model here", "MODELO_NO_LAST"}},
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
    const Block& block = all.front();
    EXPECT_GT(block.indexOf(kRolledBack), block.indexOf(failed)) << logText();
    EXPECT_NE(block.indexOf(kRolledBack), std::string::npos) << logText();
    EXPECT_EQ(block.item(kExitCode), kFailure);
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
    const Block& block = all.front();
    EXPECT_EQ(block.find("Comando: "), nullptr) << logText();
    const std::string start = block.item("Transa\xE7\xE3o: ");
    EXPECT_TRUE(startsWith(start, "Transa\xE7\xE3o: n\xE3o iniciada: ")) << start;
    EXPECT_NE(start.find("MODELO"), std::string::npos) << start;
    EXPECT_EQ(block.item(kExitCode), kFailure);
    expectNoSecrets();
}

struct OpenFailureCase {
    const char* label;
    std::function<void(Definitions&)> change;
    std::vector<std::string> reason;
};

void PrintTo(const OpenFailureCase& c, std::ostream* out) { *out << c.label; }

// A user name and a password that nothing else in a log could hold (the
// password must never be in it).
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
    const std::string* open = all.front().find("Conex\xE3o: ");
    ASSERT_NE(open, nullptr) << logText();
    EXPECT_TRUE(startsWith(*open, "Conex\xE3o: n\xE3o aberta: ")) << *open;
    for (const std::string& part : c.reason) EXPECT_NE(open->find(part), std::string::npos) << part << " in " << *open;
    EXPECT_NE(all.front().find("Defini\xE7\xF5" "es: " + test::toDosPath(folder.path()) + "\\dbxconnections.ini"),
              nullptr);
    EXPECT_EQ(all.front().find("Transa\xE7\xE3o: "), nullptr);
    EXPECT_EQ(all.front().find("Comando: "), nullptr);
    EXPECT_EQ(all.front().item(kExitCode), kFailure);
    expectNoSecrets({kRefusedPassword});
}

INSTANTIATE_TEST_SUITE_P(Opens, OpenFailureLogTest, ::testing::ValuesIn(kOpenFailures),
                         [](const ::testing::TestParamInfo<OpenFailureCase>& p) { return std::string(p.param.label); });

// A secret of the definitions inside a text that is no secret itself. The
// program's own facts are written whole, and the user name is no secret; a
// text from outside that holds the password or Custom String is left out
// alone (its item's label and the program's words stay), so that neither the
// secret nor its place in that text shows.
enum class SecretIn {
    DatabasePath,         // the password, in capitals, as a folder of the database's path: written whole
    TriggersException,    // the user name, as the server gives CURRENT_USER: written whole
    ServersReasonInUtf8,  // Custom String, non-ASCII, in capitals, as a whole folder the server's UTF-8
                          // reason names: that reason left out, the database whole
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

TEST_P(SecretLogTest, OnlyATextFromOutsideHoldingOneIsLeftOut) {
    const SecretCase& c = GetParam();
    createModelo(kRows);
    const std::string password = test::firebirdPassword();
    Definitions definitions;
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
        break;
    }
    case SecretIn::TriggersException:
        db_->execute({"CREATE EXCEPTION E2E_REFUSED 'recusado'",
                      "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
                      "EXCEPTION E2E_REFUSED 'recusado para ' || CURRENT_USER; END"});
        definitions.credentials = false;
        definitions.extraLines = {"User_Name=SysDba", "Password=" + password};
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
        code = 1;
        caption = kTitle;
        box = kDatabaseNotFound;
        break;
    }
    const ProgramFolder folder = install(definitions);

    EXPECT_EQ(runToOnlyBox(folder, caption, box), code);
    if (code == 0) {
        EXPECT_EQ(db_->value(countOf(lastModel())), "1");
    } else {
        EXPECT_EQ(modelo(), rowsOf(kRows));
    }

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const Block& block = all.front();
    EXPECT_NE(block.find("Banco de dados: " + definitions.database), nullptr) << "written whole: " << logText();
    EXPECT_EQ(block.item(kExitCode), code == 0 ? kSuccess : kFailure);
    const std::string* open = block.find("Conex\xE3o: ");
    ASSERT_NE(open, nullptr) << logText();
    switch (c.where) {
    case SecretIn::DatabasePath:
        // The password's letters show in the path, and nothing is left out.
        EXPECT_EQ(logText().find(kOmitted), std::string::npos) << logText();
        break;
    case SecretIn::TriggersException: {
        const std::string* refused = block.find(std::string("Comando: ") + kStatements[0] + " => falhou: ");
        ASSERT_NE(refused, nullptr) << logText();
        EXPECT_NE(refused->find("recusado para SYSDBA"), std::string::npos) << *refused;
        EXPECT_EQ(logText().find(kOmitted), std::string::npos) << logText();
        expectNoSecrets();
        break;
    }
    case SecretIn::ServersReasonInUtf8:
        EXPECT_TRUE(std::regex_match(*open, std::regex("Conex\xE3o: n\xE3o aberta: attaching failed \\(result \\d+\\): " +
                                                       std::string("\\(omitido: cont\xE9m um dado sigiloso\\)"))))
            << *open;
        expectNoSecrets({"segredo\xC3\xA7\xC3\xA3o", "SEGREDO\xC3\x87\xC3\x83O"});
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Secrets, SecretLogTest, ::testing::ValuesIn(kSecretCases),
                         [](const ::testing::TestParamInfo<SecretCase>& p) { return std::string(p.param.label); });

// The site a new user tries first: a user of its own, a password that is a
// word of the product's name, the program in "...\Dazir Orvandel\", the
// database "...\DADOS\DAZIR_ORVANDEL.FDB", on a server of the test's own
// (where that user can be made). The password is part of the program's own
// facts there, which are written whole all the same.
const char kSiteUser[] = "ORVUSER";
const char kSitePassword[] = "orvandel";
const char kSiteDatabase[] = "DADOS/DAZIR_ORVANDEL.FDB";

class SiteLogTest : public RunLogTest {
protected:
    void SetUp() override {
        RunLogTest::SetUp();
        if (HasFatalFailure()) return;
        useOwnServer(kSiteDatabase);
        createModelo(kRows);
        for (const std::string& sql : beforeTheUser_) db_->execute(sql);
        db_->execute({std::string("CREATE USER ") + kSiteUser + " PASSWORD '" + kSitePassword + "'",
                      std::string("GRANT ALL ON MODELO TO ") + kSiteUser});
    }
    // The program in "Dazir Orvandel", logging in as the site's user to
    // `database` (empty: the test's database).
    ProgramFolder installOnSite(const std::string& database = {}) {
        Definitions definitions;
        definitions.credentials = false;
        definitions.database = database;
        definitions.extraLines = {std::string("User_Name=") + kSiteUser, std::string("Password=") + kSitePassword};
        return install(definitions, "Dazir Orvandel");
    }

    std::vector<std::string> beforeTheUser_;  // statements SetUp runs before it makes the user
};

TEST_F(SiteLogTest, ASuccessfulRunTellsEveryItemWhole) {
    const ProgramFolder folder = installOnSite();
    Leftover leftover(dir_, "a", kLeftoverName);

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    EXPECT_EQ(db_->value(countOf(lastModel())), "1");
    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    expectItems(all.front(), successfulRunItems(folder, databaseName()));
    EXPECT_NE(databaseName().find("\\DADOS\\DAZIR_ORVANDEL.FDB"), std::string::npos) << databaseName();
    EXPECT_NE(folder.path().find("/Dazir Orvandel"), std::string::npos) << folder.path();
}

struct SiteRefusal {
    const char* label;
    std::vector<std::string> setup;   // statements run before the user is made
    const char* folder;               // of the database as the definitions name it
    std::vector<std::string> reason;  // what the server's reason holds
};

void PrintTo(const SiteRefusal& c, std::ostream* out) { *out << c.label; }

const SiteRefusal kSiteRefusals[] = {
    {"WrongDatabasePath",
     {},
     "DADO",
     {"I/O error during \"open\" operation for file", "/DADO/DAZIR_ORVANDEL.FDB", "Error while trying to open file"}},
    // The reason names the user, which is no secret (Firebird makes no role
    // of a user's name, but takes a user of a role's).
    {"LoginNamedLikeARole",
     {"CREATE ROLE ORVUSER"},
     "DADOS",
     {"Your login ORVUSER is same as one of the SQL role name"}},
};

class SiteRefusalLogTest : public SiteLogTest, public ::testing::WithParamInterface<SiteRefusal> {
protected:
    void SetUp() override {
        beforeTheUser_ = GetParam().setup;
        SiteLogTest::SetUp();
    }
};

TEST_P(SiteRefusalLogTest, TellsTheServersReason) {
    const SiteRefusal& c = GetParam();
    const std::string database =
        db_->serverAddress() + ":" + test::toDosPath(db_->folder() + "/" + c.folder + "/DAZIR_ORVANDEL.FDB");
    const ProgramFolder folder = installOnSite(database);

    EXPECT_EQ(runToOnlyBox(folder, kTitle, kDatabaseNotFound), 1);

    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const Block& block = all.front();
    EXPECT_NE(block.find("Programa: " + test::toDosPath(folder.exe())), nullptr) << logText();
    EXPECT_NE(block.find("Banco de dados: " + database), nullptr) << logText();
    const std::string* open = block.find("Conex\xE3o: ");
    ASSERT_NE(open, nullptr) << logText();
    EXPECT_TRUE(std::regex_search(*open, std::regex("^Conex\xE3o: n\xE3o aberta: attaching failed \\(result \\d+\\): ")))
        << *open;
    for (const std::string& part : c.reason) EXPECT_NE(open->find(part), std::string::npos) << part << " in " << *open;
    EXPECT_EQ(logText().find(kOmitted), std::string::npos) << logText();
    EXPECT_EQ(block.item(kExitCode), kFailure);
}

INSTANTIATE_TEST_SUITE_P(Site, SiteRefusalLogTest, ::testing::ValuesIn(kSiteRefusals),
                         [](const ::testing::TestParamInfo<SiteRefusal>& p) { return std::string(p.param.label); });

// A trigger's message that echoes the password: that reason alone is left
// out; the program's own facts, the password among their letters, stay whole.
TEST_F(SiteLogTest, AReasonEchoingThePasswordIsLeftOutAlone) {
    db_->execute({"CREATE EXCEPTION E2E_REFUSED 'recusado'",
                  "CREATE TRIGGER MODELO_NO_DELETE FOR MODELO BEFORE DELETE AS BEGIN "
                  "EXCEPTION E2E_REFUSED 'senha OrVaNdEl recusada'; END",
                  std::string("GRANT USAGE ON EXCEPTION E2E_REFUSED TO ") + kSiteUser});
    const ProgramFolder folder = installOnSite();

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kFailedBox), 1);

    EXPECT_EQ(modelo(), rowsOf(kRows));
    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    const Block& block = all.front();
    // Up to the transaction's start, as in a successful run but for the
    // leftover; then the refused statement, the rollback and the end.
    std::vector<std::string> expected = successfulRunItems(folder, databaseName());
    expected.resize(std::find(expected.begin(), expected.end(), "Transa\xE7\xE3o: iniciada") - expected.begin() + 1);
    for (std::string& item : expected)
        if (startsWith(item, "Processos encerrados: "))
            item = "Processos encerrados: " + kLeftoverName + ": 0 de 0 encontrado(s)";
    const std::size_t started = expected.size();
    ASSERT_GE(block.items.size(), started) << logText();
    expectItems(Block{block.header, {block.items.begin(), block.items.begin() + started}}, expected);
    const std::string refused = block.item("Comando: ");
    const std::string statement = "Comando: " + kStatements[0] + " => falhou: ";
    EXPECT_TRUE(startsWith(refused, statement) &&
                std::regex_match(refused.substr(statement.size()),
                                 std::regex("executing a statement failed \\(result \\d+\\): "
                                            "\\(omitido: cont\xE9m um dado sigiloso\\)")))
        << refused;
    EXPECT_GT(block.indexOf(kRolledBack), block.indexOf("Comando: ")) << logText();
    EXPECT_NE(block.indexOf(kRolledBack), std::string::npos) << logText();
    EXPECT_EQ(block.item(kExitCode), kFailure);
    EXPECT_EQ(asciiLower(logText()).find("recusada"), std::string::npos) << logText();
}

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
        const std::string guard = block.item("Trava OneCopyMutex: ");
        if (guard == kRefusedGuard) {
            ++refused;
            // Nothing more happens: no file is read, nothing is opened.
            for (const char* label : {"Defini\xE7\xF5" "es: ", "Driver: ", "Conex\xE3o: ", "Transa\xE7\xE3o: "})
                EXPECT_EQ(block.find(label), nullptr) << label << " in " << logText();
            EXPECT_EQ(block.item(kExitCode), kFailure);
        } else {
            ++ran;
            EXPECT_EQ(guard, "Trava OneCopyMutex: obtida");
            EXPECT_EQ(block.item(kExitCode), kSuccess);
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
    EXPECT_EQ(all.back().item(kExitCode), kSuccess);
    EXPECT_EQ(all.back().item("Vers\xE3o: "), std::string("Vers\xE3o: ") + ORV_VERSION_STRING);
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
    EXPECT_EQ(added.front().item(kExitCode), kSuccess);
}

enum class Unwritable {
    TempFolderMissing,
    LogIsAFolder,
    LogHeldByAnotherProgram,
    // The log's name made a link to another file: Wine follows a Unix
    // symbolic link unseen, so that file must be refused for what it is.
    SymbolicLinkToAFile,       // not a log: refused for its start
    SymbolicLinkToNothing,     // the log is not made through it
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
        for (int line = 0; otherBytes.size() < 300000; ++line)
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
        EXPECT_EQ(db_->value(countOf(lastModel())), "1");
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

// An empty log file is what a run killed between making the log and writing
// it leaves, or a full disk: the log is made anew in its place and logged to.
// The name is replaced, never what a link there leads to: under Wine, where
// the program sees no Unix link (nor the second name of a hard link on the 95
// family), an empty file behind one stays as it was, no longer linked.
enum class Empty {
    File,
    SymbolicLinkToAnEmptyFile,
    HardLinkToAnEmptyFile,  // the NT family sees the second name and leaves it
};

struct EmptyCase {
    const char* label;
    Empty how;
};

void PrintTo(const EmptyCase& c, std::ostream* out) { *out << c.label; }

const EmptyCase kEmpty[] = {
    {"EmptyFile", Empty::File},
    {"SymbolicLinkToAnEmptyFile", Empty::SymbolicLinkToAnEmptyFile},
    {"HardLinkToAnEmptyFile", Empty::HardLinkToAnEmptyFile},
};

class EmptyLogTest : public RunLogTest, public ::testing::WithParamInterface<std::tuple<test::Family, EmptyCase>> {};

TEST_P(EmptyLogTest, IsMadeAnewAndLoggedTo) {
    const auto& [family, c] = GetParam();
    createModelo(kRows);
    const ProgramFolder folder = install();
    std::optional<test::ScopedWineAppVersion> version;
    if (family == test::Family::Win95) {
        version.emplace(kExeName, "win95");
        ASSERT_TRUE(version->ok());
    }
    const std::string other = dir_.file("other.file");
    switch (c.how) {
    case Empty::File:
        test::writeBytes(logPath(), "");
        break;
    case Empty::SymbolicLinkToAnEmptyFile:
        test::writeBytes(other, "");
        fs::create_symlink(other, logPath());
        break;
    case Empty::HardLinkToAnEmptyFile:
        test::writeBytes(other, "");
        fs::create_hard_link(other, logPath());
        break;
    }

    EXPECT_EQ(runToOnlyBox(folder, kBoxCaption, kDoneBox), 0);

    const bool refused = c.how == Empty::HardLinkToAnEmptyFile && family == test::Family::Nt;
    if (c.how != Empty::File) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(other)));
        EXPECT_EQ(test::readBytes(other), "") << "the file behind the log's name changed";
        EXPECT_EQ(fs::hard_link_count(other), refused ? 2u : 1u);
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(logPath())));
    for (const auto& entry : fs::directory_iterator(temp_))
        EXPECT_EQ(entry.path().filename(), kLogName) << "the file it was made as is gone";
    if (refused) {
        EXPECT_EQ(logText(), "");
        return;
    }
    const std::vector<Block> all = blocks();
    ASSERT_EQ(all.size(), 1u) << logText();
    expectHeader(all.front());
    EXPECT_EQ(all.front().item(kExitCode), kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Logs, EmptyLogTest, ::testing::Combine(test::bothFamilies(), ::testing::ValuesIn(kEmpty)),
                         test::familyCaseName<EmptyCase>);

// On the 95 family GetTempPath falls back on the current folder: the log
// goes only to an absolute TEMP or TMP that exists, else to the Windows
// folder's TEMP, else nowhere. The program's folder, its current one, has a
// "temp" where a relative TEMP leads.
enum class Where { TestsFolder, WindowsTemp, Nowhere };

struct Folder95Case {
    const char* label;
    // "temp": relative; "missing": an absolute folder that does not exist;
    // "tests": the test's folder for it.
    const char* temp;
    const char* tmp;
    bool windowsTemp;  // the Windows folder's TEMP exists
    Where where;
};

void PrintTo(const Folder95Case& c, std::ostream* out) { *out << c.label; }

const Folder95Case kFolders95[] = {
    {"AbsoluteTemp", "tests", "missing", true, Where::TestsFolder},
    {"RelativeTempThenTmp", "temp", "tests", true, Where::TestsFolder},
    {"MissingTempAndTmp", "missing", "missing", true, Where::WindowsTemp},
    {"RelativeTempMissingTmp", "temp", "missing", true, Where::WindowsTemp},
    {"NoFolderAtAll", "temp", "missing", false, Where::Nowhere},
};

class Windows95LogFolderTest : public RunLogTest, public ::testing::WithParamInterface<Folder95Case> {};

TEST_P(Windows95LogFolderTest, NeverTheCurrentFolder) {
    const Folder95Case& c = GetParam();
    createModelo(kRows);
    const ProgramFolder folder = install();
    const std::string relative = dir_.makeDir("program/temp");
    const std::string tests = dir_.makeDir("tests");
    const auto named = [&](const std::string& which) {
        return which == "temp" ? which : test::toDosPath(which == "tests" ? tests : dir_.file("missing"));
    };
    const test::ScopedWineUserEnvironment temp("TEMP", named(c.temp));
    const test::ScopedWineUserEnvironment tmp("TMP", named(c.tmp));
    ASSERT_TRUE(temp.ok() && tmp.ok());
    test::ScopedWineAppVersion version(kExeName, "win95");
    ASSERT_TRUE(version.ok());
    const std::string windowsTemp = test::wineWindowsFolder() + "/temp";
    const std::string windowsLog = windowsTemp + "/" + kLogName;
    fs::remove(windowsLog);
    std::optional<test::ScopedAside> aside;
    if (!c.windowsTemp) aside.emplace(windowsTemp);

    const int code = runToOnlyBox(folder, kBoxCaption, kDoneBox);
    const std::string inWindowsTemp = test::readBytes(windowsLog);
    fs::remove(windowsLog);
    aside.reset();
    EXPECT_EQ(code, 0);

    const std::string inTestsFolder = test::readBytes(tests + "/" + kLogName);
    for (const std::string& nowhere : {folder.path(), relative, dir_.path(), temp_})
        EXPECT_FALSE(fs::exists(nowhere + "/" + kLogName)) << "a log in " << nowhere;
    EXPECT_EQ(inTestsFolder.empty(), c.where != Where::TestsFolder) << inTestsFolder;
    EXPECT_EQ(inWindowsTemp.empty(), c.where != Where::WindowsTemp) << inWindowsTemp;
    if (c.where == Where::Nowhere) return;
    const std::vector<Block> all = parseBlocks(c.where == Where::TestsFolder ? inTestsFolder : inWindowsTemp);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all.front().item(kExitCode), kSuccess);
}

INSTANTIATE_TEST_SUITE_P(Logs, Windows95LogFolderTest, ::testing::ValuesIn(kFolders95),
                         [](const ::testing::TestParamInfo<Folder95Case>& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace orv::e2e
