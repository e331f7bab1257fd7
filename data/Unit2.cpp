/*
 * Connects the program to its database as soon as the data module is created. The constructor only
 * binds the component and the handler to their names; the connecting is done in the handler, with
 * parameters read from a definitions file in the executable's folder. A failure there is logged,
 * shown and turned into a request to terminate, so it does not leave the handler as an exception.
 */
#include "data/Unit2.h"

#include <windows.h>

#include <exception>

#include "runlog/run_log.h"
#include "platform/forms/application.h"
#include "platform/os/executable.h"

using namespace orv;

TDM* DM = nullptr;

namespace {
const char kConnectionName[] = "OrvandelConnection";
const char kDefinitionsFile[] = "dbxconnections.ini";
const char kDatabaseNotFound[] = "       ERRO - Banco de Dados NÃO LOCALIZADO !   ";
}  // namespace

TDM::TDM(TComponent* owner) : TDataModule(owner) {
    RegisterField("SQLConnection1", SQLConnection1);
    RegisterHandler("DataModuleCreate", [this](TObject* sender) { DataModuleCreate(sender); });
}

void TDM::DataModuleCreate(TObject*) {
    try {
        // Closing comes first, so the parameters below are cleared and reloaded with no connection
        // open.
        SQLConnection1->Close();
        SQLConnection1->SetLoadParamsOnConnect(true);
        SQLConnection1->Params().Clear();
        SQLConnection1->SetConnectionName(kConnectionName);
        SQLConnection1->LoadParamsFromFile(folderOf(Application->ExeName()) + kDefinitionsFile);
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
