// The data module: the program's one database connection.
#pragma once
#include "platform/forms/data_module.h"
#include "platform/sql/sql_connection.h"

class TDM : public orv::TDataModule {
public:
    explicit TDM(orv::TComponent* owner);
    const char* ClassName() const override { return "TDM"; }

    orv::TSQLConnection* SQLConnection1 = nullptr;

    void DataModuleCreate(orv::TObject* Sender);
    // The end of the connection, once the run is over: the detach waits for
    // the server ORV_DETACH_SECONDS at most, and is given up past that.
    void Disconnect() noexcept;
};

extern TDM* DM;
