// The statement component, and both components built from stored layouts.
#include "platform/sql/sql_query.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/classes/layout.h"
#include "platform/classes/loader.h"
#include "platform/sql/database_error.h"
#include "platform/sql/sql_components.h"
#include "platform/sql/sql_transaction.h"
#include "platform/os/executable.h"
#include "recording_fixture.h"
#include "support/heard_sql_facts.h"
#include "support/file_bytes.h"

namespace orv {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingConnection;

// A root of a layout, found by its name from other layouts while it lives.
class TestRoot : public TComponent {
public:
    // Only the pointer is kept, so the name must outlive the root; the tests pass string literals.
    explicit TestRoot(const char* className) : TComponent(nullptr), className_(className) {}
    // Also runs for a root whose Load threw before it was registered, as in the failing builds
    // below, so unregistering must accept a root that was never registered.
    ~TestRoot() override { UnregisterGlobalComponent(*this); }
    const char* ClassName() const override { return className_; }
    void Load(const std::string& layout) { Load(ParseLayout(layout)); }
    void Load(const LayoutNode& layout) {
        // Registered only after loading, so other layouts never find a half-built root, and a
        // layout that throws leaves nothing registered.
        LoadFromLayout(*this, layout);
        RegisterGlobalComponent(*this);
    }

private:
    const char* className_;
};

// An open connection over the recording driver with a query bound to it. Results come from the
// driver's rules for the statement text, and what was handed over is read back from its log.
class Query : public RecordingConnection {
protected:
    void SetUp() override {
        // Both files have to exist before the open below: the definition names the driver
        // Recording, and the drivers file gives the library and log path under that name.
        writeDefinition("Database=db\n");
        writeDrivers(driverSection("Recording", log));
        openLikeTheDataModule(connection, definitionsFile);
        query.SetSQLConnection(&connection);
    }

    // The execute calls the driver saw.
    Lines executeCalls() const {
        Lines executed;
        // The log is read afresh here, so the result covers the calls up to this moment, in their
        // order.
        for (const std::string& call : calls())
            if (call.rfind("execute ", 0) == 0) executed.push_back(call);
        return executed;
    }

    // Declared before the query, so it is destroyed after the query that refers to it.
    TSQLConnection connection{nullptr};
    TSQLQuery query{nullptr};
};

TEST_F(Query, ExecutesItsTextAndGivesTheRowsAffected) {
    query.SQL().Clear();
    query.SQL().Add("ROWS 3 DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'");
    EXPECT_EQ(query.ExecSQL(), 3);
    query.SQL().Clear();
    query.SQL().Add("ROWS 1 INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)");
    EXPECT_EQ(query.ExecSQL(), 1);
    EXPECT_EQ(executeCalls(), (Lines{"execute 20 ROWS 3 DELETE FROM MODELO WHERE EQUIP = 'REP MORZA'\\r\\n",
                                     "execute 20 ROWS 1 INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('REP MORZA', 2)\\r\\n"}));
}

// If the first line survived, the statement would begin with "ROWS 5" and the driver would report
// 5 instead of 2.
TEST_F(Query, ClearDiscardsTheEarlierText) {
    query.SQL().Add("ROWS 5 first");
    query.SQL().Clear();
    query.SQL().Add("ROWS 2 second");
    EXPECT_EQ(query.ExecSQL(), 2);
    EXPECT_EQ(executeCalls(), (Lines{"execute 20 ROWS 2 second\\r\\n"}));
}

// Parameters are changed while the connection stays open, and the next execution already uses
// them. The four runs cover no value (20), 50, the unreadable "many", which falls back to 20, and
// " 7 ", whose blanks are ignored (7).
TEST_F(Query, RowsetSizeIsReadAtEachPrepare) {
    query.SQL().Add("ROWS 0 x");
    query.ExecSQL();
    connection.Params().Add("RowsetSize=50");
    query.ExecSQL();
    connection.Params().Clear();
    connection.Params().Add("RowsetSize=many");
    query.ExecSQL();
    connection.Params().Clear();
    connection.Params().Add("RowsetSize= 7 ");
    query.ExecSQL();
    EXPECT_EQ(executeCalls(), (Lines{"execute 20 ROWS 0 x\\r\\n", "execute 50 ROWS 0 x\\r\\n",
                                     "execute 20 ROWS 0 x\\r\\n", "execute 7 ROWS 0 x\\r\\n"}));
}

TEST_F(Query, AFailingStatementThrowsWithTheDriverText) {
    query.SQL().Add("FAIL here");
    try {
        query.ExecSQL();
        // FAIL returns from the test at once, so a missing exception cannot pass unnoticed.
        FAIL() << "the statement ran";
    } catch (const DatabaseError& e) {
        // The message joins the failed action, the numeric driver result and the driver's own
        // error text. That text quotes the statement, which is why it ends in the line break of
        // the text list.
        EXPECT_EQ(std::string(e.what()), "executing a statement failed (result 1): statement failed: FAIL here\r\n");
    }
    // The connection stays open for the next statement.
    query.SQL().Clear();
    query.SQL().Add("ROWS 1 x");
    EXPECT_EQ(query.ExecSQL(), 1);
}

TEST_F(Query, EmptyTextThrowsWithoutReachingTheDriver) {
    EXPECT_THROW(query.ExecSQL(), Error);
    // A line of blanks counts as empty too, although the list's text then holds two blanks and a
    // line break.
    query.SQL().Add("  ");
    EXPECT_THROW(query.ExecSQL(), Error);
    // The log proves that the query itself rejects the text; the driver would have accepted it and
    // returned success.
    EXPECT_TRUE(executeCalls().empty());
}

TEST_F(Query, WithoutAnOpenConnectionThrows) {
    // Two different states are covered: a query that was never given a connection, and one whose
    // connection has been closed.
    TSQLQuery unbound(nullptr);
    unbound.SQL().Add("ROWS 1 x");
    EXPECT_THROW(unbound.ExecSQL(), Error);
    connection.Close();
    query.SQL().Add("ROWS 1 x");
    EXPECT_THROW(query.ExecSQL(), Error);
    EXPECT_TRUE(executeCalls().empty());
}

TEST_F(Query, TransactionsReachTheDriverOnlyWhenOpen) {
    connection.StartTransaction();
    connection.Commit();
    connection.StartTransaction();
    connection.Rollback();
    Lines ends;
    // Whole lines are compared, which leaves out the driver, option and attach calls of the open.
    // A plain "start" is what the driver logs when neither a time-out nor a table is asked for.
    for (const std::string& call : calls())
        if (call == "start" || call == "commit" || call == "rollback") ends.push_back(call);
    EXPECT_EQ(ends, (Lines{"start", "commit", "start", "rollback"}));
    connection.Close();
    EXPECT_THROW(connection.StartTransaction(), Error);
    EXPECT_THROW(connection.Commit(), Error);
    EXPECT_THROW(connection.Rollback(), Error);
}

TEST_F(Query, TransactionOptionsReachTheDriverWithTheStart) {
    {
        TSQLTransaction transaction(connection, TransactionOptions{30, "MODELO"});
        transaction.Commit();
    }
    {
        // Never committed, so leaving the block rolls it back. The braces matter: the destructor
        // has to run before the log is read below.
        TSQLTransaction unfinished(connection, TransactionOptions{0, "OUTRA"});
    }
    Lines ends;
    // Starts are matched by prefix because the time-out and the table follow on the same line.
    for (const std::string& call : calls())
        if (call.rfind("start", 0) == 0 || call == "commit" || call == "rollback") ends.push_back(call);
    EXPECT_EQ(ends, (Lines{"start lock_timeout=30 reserve=MODELO", "commit", "start lock_timeout=0 reserve=OUTRA",
                           "rollback"}));
}

// The data module's layout as the program carries it. Its own settings (the
// designer's place, its creation handler) are the data module's; the
// components inside are what is built here.
LayoutNode dataModuleLayout() {
    LayoutNode dm = ParseLayout(test::readBytes(std::string(ORV_SOURCE_DIR) + "/resources/Unit2.layout"));
    // Clears only the root's own settings; the child components keep theirs.
    dm.properties.clear();
    return dm;
}

// The query refers to a component of another root as root name, dot, component name. A root named
// DM that holds SQLConnection1 must therefore be loaded and still alive when this layout is
// loaded.
const char* const kFormLayout = R"(
component Form1 TForm1
  component SQLQuery1 TSQLQuery
    MaxBlobSize = -1
    SQLConnection = DM.SQLConnection1
  end
end
)";

class SqlComponentsFromLayouts : public RecordingConnection {
protected:
    // Runs before each test, so registering has to stand being repeated within one process. No ini
    // files are written here; tests that need them write their own.
    void SetUp() override { RegisterSqlComponents(); }
};

// The stored parameter lines of the data module's layout above.
const char kStoredParams[] =
    "DriverName=Interbase\r\nDatabase=C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB\r\nRoleName=RoleName\r\n"
    "User_Name=sysdba\r\nPassword=\r\nServerCharSet=\r\nSQLDialect=3\r\nBlobSize=-1\r\nCommitRetain=False\r\n"
    "WaitOnLocks=True\r\nErrorResourceFile=\r\nLocaleCode=0000\r\nInterbase TransIsolation=ReadCommited\r\n"
    "Trim Char=False\r\n";

// The stored driver settings, seen where an open without LoadParamsOnConnect
// uses them: here no client library gds32.dll loads, so it fails.
TEST_F(SqlComponentsFromLayouts, ConnectionKeepsItsStoredSettingsAndStaysClosed) {
    TestRoot dm("TDM");
    dm.Load(dataModuleLayout());
    // The pointer cast gives null both for a missing component and for one of another type, so the
    // assertion below covers both.
    auto* connection = dynamic_cast<TSQLConnection*>(dm.FindComponent("SQLConnection1"));
    ASSERT_NE(connection, nullptr);
    EXPECT_STREQ(connection->ClassName(), "TSQLConnection");
    EXPECT_EQ(connection->Params().Text(), kStoredParams);
    EXPECT_TRUE(connection->Server().version.empty()) << "closed";

    // Switches the lookup in the files off, so the open has to work from the stored settings
    // alone. The empty list of definitions files at the end confirms it.
    connection->SetLoadParamsOnConnect(false);
    // Created before the open, so that it hears what the open reports.
    const test::HeardSqlFacts facts;
    EXPECT_THROW(connection->Open(), Error);
    EXPECT_EQ(facts.texts(SqlFact::Kind::Driver), Lines{"Interbase"});
    const auto driver = facts.of(SqlFact::Kind::BuiltInDriver);
    ASSERT_EQ(driver.size(), 1u);
    // The driver library is expected by full path in the folder of the running executable, not by
    // its bare name.
    EXPECT_EQ(driver[0].text, folderOf(executablePath()) + "dbexpint.dll");
    EXPECT_EQ(driver[0].detail, "getSQLDriverINTERBASE");
    EXPECT_EQ(facts.texts(SqlFact::Kind::ClientLibrary), Lines{"gds32.dll"});
    EXPECT_EQ(facts.texts(SqlFact::Kind::Database), Lines{"C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB"});
    EXPECT_TRUE(facts.of(SqlFact::Kind::DefinitionsFile).empty());
}

// LoadParamsOnConnect is stored on: an open looks the driver up, under the
// stored connection name, and attaches with the stored parameters.
TEST_F(SqlComponentsFromLayouts, ConnectionLooksItsDriverUpUnderItsStoredName) {
    TestRoot dm("TDM");
    dm.Load(dataModuleLayout());
    auto& connection = dynamic_cast<TSQLConnection&>(*dm.FindComponent("SQLConnection1"));
    // The files name another driver and another database than the layout. Hearing "Recording"
    // shows that the driver came from the files, while the attach line with the layout's path
    // shows that the other parameters stayed the stored ones.
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    const test::HeardSqlFacts facts;
    connection.Open();
    EXPECT_EQ(facts.texts(SqlFact::Kind::DefinitionsFile), Lines{definitionsFile});
    EXPECT_EQ(facts.texts(SqlFact::Kind::Driver), Lines{"Recording"});
    const Lines seen = calls();
    // Searched for as a whole line anywhere in the log, since the open makes other driver calls as
    // well.
    EXPECT_NE(std::find(seen.begin(), seen.end(), "attach C:\\DAZIR ORVANDEL\\DADOS\\DAZIR_ORVANDEL.FDB sysdba "),
              seen.end());
}

TEST_F(SqlComponentsFromLayouts, QueryFindsTheDataModuleConnectionAndRunsOverIt) {
    TestRoot dm("TDM");
    dm.Load(dataModuleLayout());
    auto& connection = dynamic_cast<TSQLConnection&>(*dm.FindComponent("SQLConnection1"));
    writeDefinition("Database=db\n");
    writeDrivers(driverSection("Recording", log));
    // Unlike a bare Open, this clears the stored parameters and loads the file's, so the database
    // is now "db" and no stored line is left.
    openLikeTheDataModule(connection, definitionsFile);
    EXPECT_EQ(connection.Params().Text(), "DriverName=Recording\r\nDatabase=db\r\n");

    // Loaded after the data module, which its reference needs, and destroyed before it because
    // locals go in reverse order.
    TestRoot form("TForm1");
    form.Load(kFormLayout);
    auto* query = dynamic_cast<TSQLQuery*>(form.FindComponent("SQLQuery1"));
    ASSERT_NE(query, nullptr);
    EXPECT_STREQ(query->ClassName(), "TSQLQuery");
    query->SQL().Add("ROWS 4 x");
    EXPECT_EQ(query->ExecSQL(), 4);
    // Being the last line of the log, it also shows that no separate commit call follows a
    // statement run outside a transaction.
    EXPECT_EQ(calls().back(), "execute 20 ROWS 4 x\\r\\n");
}

TEST_F(SqlComponentsFromLayouts, AReferenceToNoConnectionFailsTheBuild) {
    TestRoot form("TForm1");
    EXPECT_THROW(form.Load(kFormLayout), Error);  // no DM exists
    // Kept alive to the end of the test, so the second form does find a root named DM and fails
    // only on the component missing inside it.
    TestRoot other("TDM");
    other.Load("component DM TDM\nend\n");
    TestRoot again("TForm1");
    EXPECT_THROW(again.Load(kFormLayout), Error);  // DM lacks SQLConnection1
}

TEST_F(SqlComponentsFromLayouts, UnknownSettingsFailTheBuild) {
    TestRoot dm("TDM");
    // A setting that cannot be applied makes the whole load throw instead of being skipped, so a
    // mistake in a layout shows at once.
    EXPECT_THROW(dm.Load("component DM TDM\n component C TSQLConnection\n  Connected = True\n end\nend\n"), Error);
    TestRoot dm2("TDM");
    EXPECT_THROW(dm2.Load("component DM TDM\n component C TSQLConnection\n  LoginPrompt = \"no\"\n end\nend\n"),
                 Error);
}

}  // namespace
}  // namespace orv
