// One output record: a kind and "name=value" fields on one line. Texts are
// escaped (text_codec.h), so a line never holds a space inside a value.
#pragma once
#include <string>
#include <string_view>

namespace robot {

class Record {
public:
    explicit Record(const char* kind) : line_(kind) {}

    Record& number(const char* name, long value);
    Record& hex(const char* name, unsigned long value);
    Record& text(const char* name, std::string_view bytes);  // escaped
    Record& word(const char* name, const char* value);       // already plain
    // Writes the line to stdout, ended by a single "\n".
    void print() const;

private:
    Record& field(const char* name, const std::string& value);
    std::string line_;
};

}  // namespace robot
