/*
 * Pairs each class name, spelled as its ClassName returns it, with its C++ type.
 */
#include "sql_components.h"

#include "platform/classes/component_classes.h"
#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_query.h"

namespace orv {

void RegisterSqlComponents() {
    RegisterClass<TSQLConnection>("TSQLConnection");
    RegisterClass<TSQLQuery>("TSQLQuery");
}

}  // namespace orv
