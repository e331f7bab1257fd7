/*
 * Holds SQL text and a connection, and runs the one over the other. The connection is stored first
 * as a name and becomes a pointer in Loaded, or is set directly; ExecSQL needs it set.
 */
#include "sql_query.h"

#include "platform/classes/text.h"
#include "platform/os/error.h"
#include "platform/sql/sql_connection.h"

namespace orv {

void TSQLQuery::SetProperty(const std::string& name, const PropertyValue& value) {
    if (name == "SQLConnection") {
        connectionReference_ =
            value.kind == PropertyValue::Kind::String ? value.asString(name) : value.asIdentifier(name);
    } else if (name == "MaxBlobSize") {
        value.asInt(name);  // statements without results carry no blobs
    } else if (name == "SQL") {
        sql_.Assign(value.asLines(name));
    } else {
        TComponent::SetProperty(name, value);
    }
}

void TSQLQuery::Loaded() {
    // Without a stored reference, a connection set by code stays as it is.
    if (connectionReference_.empty()) return;
    // A component of another type becomes null in the cast and is reported below.
    auto* connection = dynamic_cast<TSQLConnection*>(ResolveComponentReference(connectionReference_));
    if (!connection) throw Error({Name(), ": no connection component ", connectionReference_});
    SetSQLConnection(connection);
}

int64_t TSQLQuery::ExecSQL() {
    if (!connection_) throw Error({Name(), " has no connection"});
    const std::string text = sql_.Text();
    // Trimmed for this test only: text of nothing but blanks and line breaks is refused before it
    // reaches the connection.
    if (trim(text).empty()) throw Error({Name(), " has no SQL text"});
    return connection_->Execute(text);
}

}  // namespace orv
