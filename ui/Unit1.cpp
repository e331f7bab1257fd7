#include "ui/Unit1.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <iterator>

#include "runlog/run_log.h"
#include "data/Unit2.h"
#include "data/server_waits.h"
#include "orv_package.h"
#include "platform/forms/application.h"
#include "platform/os/call_watch.h"
#include "platform/os/error.h"
#include "platform/sql/database_error.h"
#include "platform/sql/sql_transaction.h"
#include "process/terminate_processes.h"
#include "ui/model_statements.h"

using namespace orv;

TForm1* Form1 = nullptr;

namespace {

// The package's models and leftover come from its description, checked by the
// build: each model's statements, "DELETE FROM MODELO WHERE EQUIP = '<name>'"
// and "INSERT INTO MODELO (EQUIP, CODIGO) VALUES ('<name>', <code>)", are
// fixed texts the compiler makes (model_statements.h).
using package::kModels;

// Somebody else's lock is waited for this long, no longer: an unattended run
// must end. MODELO is reserved from the start, so that a run started on
// another workstation at the same time waits for this one and then replaces
// its rows, instead of both inserting them.
const TransactionOptions kRegistration = {ORV_LOCK_WAIT_SECONDS, "MODELO"};

// No call to the server waits longer than this, the lock wait included: a
// server that stopped answering (a frozen machine, a network gone in the
// middle of a request) would otherwise keep the run waiting for ever.
constexpr unsigned long kCallBound = ORV_SERVER_CALL_SECONDS * 1000UL;
static_assert(ORV_SERVER_CALL_SECONDS > ORV_LOCK_WAIT_SECONDS, "a lock wait is one call");

const char kLeftoverProcess[] = ORV_PACKAGE_LEFTOVER;
const char kRunning[] = "Atualizando, aguarde...";
const char kDone[] = "Atualização concluída com êxito !!!";
const char kDoneBox[] = "Atualização Concluída com êxito    ";
const char kFailed[] = "Atualização NÃO concluída !!!";
const char kFailedBox[] = "ERRO - Atualização NÃO concluída !";
const char kBoxCaption[] = "Dazir Orvandel";

}  // namespace

TForm1::TForm1(TComponent* owner) : TForm(owner) {
    RegisterField("SQLQuery1", SQLQuery1);
    RegisterField("SpeedButton1", SpeedButton1);
    RegisterField("Memo1", Memo1);
    RegisterField("XPManifest1", XPManifest1);
    RegisterField("ProgressBar1", ProgressBar1);
    RegisterField("Label1", Label1);
    RegisterField("Timer1", Timer1);
    RegisterHandler("SpeedButton1Click", [this](TObject* sender) { SpeedButton1Click(sender); });
    RegisterHandler("FormCreate", [this](TObject* sender) { FormCreate(sender); });
    RegisterHandler("Timer1Timer", [this](TObject* sender) { Timer1Timer(sender); });
}

void TForm1::FormCreate(TObject*) {
    try {
        TerminateProcessesByExeName(kLeftoverProcess);
    } catch (...) {
        // A leftover that cannot be cleared must not keep the update from running.
    }
    Label1->SetCaption("");
}

void TForm1::Timer1Timer(TObject*) {
    Timer1->SetEnabled(false);
    SpeedButton1->Click();
}

// The query keeps nothing open between statements: its text is replaced whole.
void TForm1::RunStatement(const char* sql) {
    SQLQuery1->SQL().Clear();
    SQLQuery1->SQL().Add(sql);
    SQLQuery1->ExecSQL();
}

// Every model's two statements in one transaction: a model is never left
// deleted without its new row, nor doubled. Where the server cannot bound a
// lock wait itself the transaction is tried again, which is safe since a try
// replaces the rows whole; the bar counts each try afresh. The database work
// runs aside, so that the window answers while it waits on somebody else's
// lock or on the server; only this thread touches the window. A call the
// server leaves unanswered past its bound is given up, and the run with it.
bool TForm1::RegisterModels() {
    std::atomic<int> replaced{0};  // models of the current try, told by the work's thread
    auto work = [this, &replaced](const TApplication::Nudge& nudge) {
        RunInTransaction(*DM->SQLConnection1, kRegistration, [this, &replaced, &nudge] {
            replaced = 0;
            nudge();
            for (const package::ModelStatements& model : kModels) {
                RunStatement(model.deleteStatement);
                RunStatement(model.insertStatement);
                ++replaced;
                nudge();
            }
        });
    };
    auto showProgress = [this, &replaced] { ProgressBar1->SetPosition(replaced); };
    running_ = true;
    try {
        Application->RunAside(work, showProgress, DM->SQLConnection1->Calls(), kCallBound);
        running_ = false;
        return true;
    } catch (const DatabaseError&) {
        // told as it came (sql_facts.h)
    } catch (const CallGivenUp&) {
        // told as it was given up
    } catch (const std::exception& e) {
        // Any other failure, of either thread (no thread for the work, no
        // memory): the work's keep their kind across, so it is told whole.
        runlog::NoteFailure(e);
    }
    running_ = false;
    return false;
}

void TForm1::Report(const char* labelText, const char* boxText, UINT icon) {
    Label1->SetCaption(labelText);
    Memo1->AddLine("");
    Memo1->AddLine(labelText);
    Sleep(1000);
    MessageBeep(0);
    // 0 on failure, or -1 where the box's dialog could not be made (Wine).
    if (MessageBoxA(Handle(), boxText, kBoxCaption, icon) <= 0) throwLastError("MessageBoxA");
}

// The end of a run that failed anywhere, as far as it can still be shown: a
// text whose window cannot be made leaves the box to tell.
void TForm1::ReportFailure() noexcept {
    try {
        Report(kFailed, kFailedBox, MB_ICONERROR);
    } catch (...) {
        MessageBeep(0);
        MessageBoxA(Handle(), kFailedBox, kBoxCaption, MB_ICONERROR);
    }
}

// Whatever fails ends the run with the failure report and the termination
// request: nobody is there to close an unattended program.
void TForm1::SpeedButton1Click(TObject*) {
    try {
        Label1->SetCaption(kRunning);
        Application->ProcessMessages();
        ProgressBar1->SetPosition(0);
        ProgressBar1->SetMax(static_cast<int>(std::size(kModels)));
        ProgressBar1->Show();

        const bool committed = RegisterModels();

        Application->ProcessMessages();
        if (committed) {
            Report(kDone, kDoneBox, MB_ICONINFORMATION);
            succeeded_ = true;
        }
    } catch (const std::exception& e) {
        runlog::NoteFailure(e);
    } catch (...) {
        runlog::NoteUnknownFailure();
    }
    if (!succeeded_) ReportFailure();
    Application->Terminate();
}
