/*
 * Joins the messages of a Firebird status vector into one text, and throws that text when the
 * vector reports an error.
 */
#include "support/firebird_api.h"

#include <stdexcept>

namespace orv::test {

std::string statusText(const ISC_STATUS* status) {
    std::string text;
    char line[1024];
    const ISC_STATUS* cursor = status;
    // fb_interpret moves cursor past one message per call and returns 0 after the last.
    while (fb_interpret(line, sizeof line, &cursor) > 0) {
        if (!text.empty()) text += "\n";
        text += line;
    }
    return text;
}

void checkStatus(const ISC_STATUS* status, const std::string& what) {
    if (status[0] == 1 && status[1] != 0) throw std::runtime_error(what + ": " + statusText(status));
}

}  // namespace orv::test
