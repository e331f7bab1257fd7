// The program entry: one copy at a time, then the data module, the window and
// the event loop. The exit code is 0 only when the models were registered.
#include <windows.h>

#include <exception>

#include "data/Unit2.h"
#include "orv_package.h"
#include "platform/forms/application.h"
#include "platform/forms/std_controls.h"
#include "platform/sql/sql_components.h"
#include "ui/Unit1.h"

using namespace orv;

namespace {
const char kGuardName[] = "OneCopyMutex";
const char kAlreadyRunning[] = "   ***ATENÇÃO***   Dazir Orvandel já está em Execução !!!";
const char kTitle[] = ORV_PACKAGE_TITLE;
}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TApplication application;

    // Held, never closed: the system releases it when the process ends, so no
    // second copy can start while this one is still shutting down.
    HANDLE guard = CreateMutexA(nullptr, FALSE, kGuardName);
    if (WaitForSingleObject(guard, 0) == WAIT_TIMEOUT) {
        ShowMessage(kAlreadyRunning);
        return 1;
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
        Application->ShowException(e);
        return 1;
    }
    return Form1 && Form1->RegistrationCommitted() ? 0 : 1;
}
