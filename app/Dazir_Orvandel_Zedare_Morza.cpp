// The program entry: one copy at a time, then the data module, the window and
// the event loop. The exit code is 0 only when the models were registered and
// the run reported it. Once the run log's block is written the process ends
// within ORV_DETACH_SECONDS, whatever the server does.
#include <windows.h>

#include <exception>

#include "runlog/run_log.h"
#include "data/Unit2.h"
#include "orv_package.h"
#include "orv_version.h"
#include "platform/forms/application.h"
#include "platform/forms/std_controls.h"
#include "platform/os/executable.h"
#include "platform/os/heap_corruption.h"
#include "platform/os/process_end.h"
#include "platform/sql/sql_components.h"
#include "ui/Unit1.h"

using namespace orv;

namespace {
const char kGuardName[] = "OneCopyMutex";
const char kAlreadyRunning[] = "   ***ATENÇÃO***   Dazir Orvandel já está em Execução !!!";
const char kTitle[] = ORV_PACKAGE_TITLE;
const char kLogName[] = ORV_PACKAGE_EXE ".log";

// The exit code once the log's block is written, -1 until then.
int finishedWith = -1;

// The system ends the process once this returns: the block is written first,
// and the transaction, if one is open, is left to the server.
void sessionEnds() noexcept {
    if (finishedWith < 0) {
        runlog::NoteSessionEnd(Form1 && Form1->RegistrationRunning());
        finishedWith = runlog::Finish(1);
    }
    EndProcessNow(static_cast<unsigned>(finishedWith));
}
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    endProcessOnHeapCorruption();
    leaveTheStartFolder();
    runlog::Start(kLogName, ORV_VERSION_STRING);
    TApplication application;

    // Held, never closed: the system releases it when the process ends, so no
    // second copy can start while this one is still shutting down.
    HANDLE guard = CreateMutexA(nullptr, FALSE, kGuardName);
    const DWORD wait = WaitForSingleObject(guard, 0);
    runlog::NoteGuard(guard != nullptr, wait);
    if (wait == WAIT_TIMEOUT) {
        ShowMessage(kAlreadyRunning);
        return runlog::Finish(1);
    }

    int exitCode = 1;
    try {
        RegisterStandardControls();
        RegisterSqlComponents();
        Application->Initialize();
        Application->SetTitle(kTitle);
        Application->SetOnSessionEnd(sessionEnds);
        Application->CreateForm(DM);
        Application->CreateForm(Form1);
        Application->Run();
        exitCode = Form1 && Form1->RegistrationSucceeded() ? 0 : 1;
    } catch (const std::exception& e) {
        runlog::NoteFailure(e);
        Application->ShowException(e);
    }
    finishedWith = runlog::Finish(exitCode);
    // Nothing of the teardown but the detach talks to the server, and only it
    // may wait on it: the windows and the rest go with the process, and no
    // library's detach nor the runtime's exit runs (process_end.h), so that
    // none of them meets a call a thread given up is still inside.
    if (DM) DM->Disconnect();
    EndProcessNow(static_cast<unsigned>(finishedWith));
}
