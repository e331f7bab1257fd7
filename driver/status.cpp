/*
 * Throws a DriverError carrying the client's own text when a status vector holds an error. Lock
 * conflicts get DBX_E_FAILED like other failures.
 */
#include "status.h"

#include "driver_error.h"

namespace orv::dbx {

std::string statusText(const ClientLibrary& client, const ISC_STATUS* status) {
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    while (client.call().interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    // The client gave no text, so the message falls back to the bare code.
    if (text.empty()) text = "the Firebird client reported error " + std::to_string(status[1]);
    return text;
}

void checkStatus(const ClientLibrary& client, const ISC_STATUS* status) {
    if (status[0] == 1 && status[1] != 0) throw DriverError(DBX_E_FAILED, statusText(client, status));
}

}  // namespace orv::dbx
