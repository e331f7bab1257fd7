/*
 * Builds the line as it goes: the kind comes first, then each call appends a space, the name, '='
 * and the value, so fields appear in call order. Each adder returns the record itself, which lets
 * calls be chained up to print().
 */
#include "record.h"

#include <cstdio>

#include "text_codec.h"

namespace robot {

Record& Record::field(const char* name, const std::string& value) {
    line_ += ' ';
    line_ += name;
    line_ += '=';
    line_ += value;
    return *this;
}

Record& Record::number(const char* name, long value) { return field(name, std::to_string(value)); }

Record& Record::hex(const char* name, unsigned long value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%lx", value);
    return field(name, buffer);
}

Record& Record::text(const char* name, std::string_view bytes) { return field(name, escapeBytes(bytes)); }

Record& Record::word(const char* name, const char* value) { return field(name, value); }

void Record::print() const {
    std::fwrite(line_.data(), 1, line_.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed at once, so that a reader on a pipe gets the line while the robot still runs.
    std::fflush(stdout);
}

}  // namespace robot
