// The statement component: runs SQL text over a connection. It holds no
// result set or statement between executions, so it has nothing to close.
#pragma once
#include <cstdint>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/string_list.h"

namespace orv {

class TSQLConnection;

class TSQLQuery : public TComponent {
public:
    explicit TSQLQuery(TComponent* owner) : TComponent(owner) {}

    const char* ClassName() const override { return "TSQLQuery"; }
    // SQLConnection takes a reference such as "DM.SQLConnection1", resolved in Loaded.
    void SetProperty(const std::string& name, const PropertyValue& value) override;
    // Sets the connection the stored reference names; throws orv::Error when
    // it names no connection component.
    void Loaded() override;

    void SetSQLConnection(TSQLConnection* connection) noexcept { connection_ = connection; }

    TStringList& SQL() noexcept { return sql_; }
    // Executes the SQL text as a prepared statement and returns the rows
    // affected. Throws orv::Error without a connection, on empty text or when
    // the driver refuses.
    int64_t ExecSQL();

private:
    std::string connectionReference_;
    TSQLConnection* connection_ = nullptr;
    TStringList sql_;
};

}  // namespace orv
