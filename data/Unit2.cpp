#include "data/Unit2.h"

#include <windows.h>

#include <exception>
#include <string>

#include "runlog/run_log.h"
#include "data/server_waits.h"
#include "platform/forms/application.h"
#include "platform/os/executable.h"
#include "platform/sql/connection_options.h"

using namespace orv;

TDM* DM = nullptr;

namespace {
const char kConnectionName[] = "OrvandelConnection";
const char kDefinitionsFile[] = "dbxconnections.ini";
const char kDatabaseNotFound[] = "       ERRO - Banco de Dados NÃO LOCALIZADO !   ";

// A server that hangs before the attach is waited for this long (Firebird's
// own bound is 180 s) unless the definitions name a Connection Timeout.
const char kConnectTimeout[] = "Connection Timeout";
}  // namespace

TDM::TDM(TComponent* owner) : TDataModule(owner) {
    RegisterField("SQLConnection1", SQLConnection1);
    RegisterHandler("DataModuleCreate", [this](TObject* sender) { DataModuleCreate(sender); });
}

void TDM::DataModuleCreate(TObject*) {
    try {
        SQLConnection1->Close();
        SQLConnection1->SetLoadParamsOnConnect(true);
        SQLConnection1->Params().Clear();
        SQLConnection1->SetConnectionName(kConnectionName);
        SQLConnection1->LoadParamsFromFile(folderOf(Application->ExeName()) + kDefinitionsFile);
        if (ParamValue(SQLConnection1->Params(), kConnectTimeout).empty())
            SQLConnection1->Params().SetValue(kConnectTimeout, std::to_string(ORV_CONNECT_TIMEOUT_SECONDS));
        SQLConnection1->Open();
        runlog::NoteConnectionOpened();
    } catch (const std::exception& e) {
        // The reason stays unsaid: the user can only check the installation.
        // Support finds it in the run log.
        runlog::NoteConnectionNotOpened(e);
        MessageBeep(0);
        ShowMessage(kDatabaseNotFound);
        Application->Terminate();
    }
}

void TDM::Disconnect() noexcept {
    auto detach = [this](const TApplication::Nudge&) { SQLConnection1->Close(); };
    auto nothingToShow = [] {};
    try {
        Application->RunAside(detach, nothingToShow, SQLConnection1->Calls(), ORV_DETACH_SECONDS * 1000UL);
    } catch (...) {
        // Given up, refused, or no thread for it: the process ends all the
        // same, and the server drops the attachment once the process is gone.
    }
}
