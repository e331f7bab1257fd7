// The program entry: one copy at a time, then the data module, the window and
// the event loop. The exit code is 0 only when the models were registered and
// the run reported it.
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
#include "platform/sql/sql_components.h"
#include "ui/Unit1.h"

using namespace orv;

namespace {
const char kGuardName[] = "OneCopyMutex";
const char kAlreadyRunning[] = "   ***ATENÇÃO***   Dazir Orvandel já está em Execução !!!";
const char kTitle[] = ORV_PACKAGE_TITLE;
const char kLogName[] = ORV_PACKAGE_EXE ".log";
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

    try {
        RegisterStandardControls();
        RegisterSqlComponents();
        Application->Initialize();
        Application->SetTitle(kTitle);
        Application->CreateForm(DM);
        Application->CreateForm(Form1);
        Application->Run();
    } catch (const std::exception& e) {
        runlog::NoteFailure(e);
        Application->ShowException(e);
        return runlog::Finish(1);
    }
    return runlog::Finish(Form1 && Form1->RegistrationSucceeded() ? 0 : 1);
}
