// Pieces for fixtures that call Firebird's C API themselves (the test
// database, a lock a test holds): the status vector read as text, and the
// parameter blocks of an attachment or a transaction.
#pragma once
#include <ibase.h>

#include <cstdint>
#include <string>

namespace orv::test {

// Firebird's text of a failed call, its lines joined by "\n".
std::string statusText(const ISC_STATUS* status);
// Throws std::runtime_error("<what>: <Firebird's text>") when the call failed.
void checkStatus(const ISC_STATUS* status, const std::string& what);

// A parameter block: its version byte, then tagged items.
class ParameterBlock {
public:
    explicit ParameterBlock(char version) { bytes_ += version; }
    void text(char tag, const std::string& value) {
        bytes_ += tag;
        bytes_ += static_cast<char>(value.size());
        bytes_ += value;
    }
    void number(char tag, uint32_t value) {
        bytes_ += tag;
        bytes_ += '\4';
        for (int shift = 0; shift < 32; shift += 8) bytes_ += static_cast<char>(value >> shift);
    }
    void flag(char tag) { bytes_ += tag; }
    const char* data() const { return bytes_.data(); }
    short size() const { return static_cast<short>(bytes_.size()); }

private:
    std::string bytes_;
};

}  // namespace orv::test
