// Makes the connection and statement components known to the layout reader.
#pragma once

namespace orv {

// Registers TSQLConnection and TSQLQuery by their class names.
void RegisterSqlComponents();

}  // namespace orv
