// The robot's command-line options: "--name value" pairs and bare "--flag"s.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace robot {

class Options {
public:
    // Parses args; names in `valued` take a value, names in `flags` take none.
    // Anything else is an error, so a typing slip in a test fails loudly.
    Options(const std::vector<std::string>& args, const std::vector<std::string>& valued,
            const std::vector<std::string>& flags);

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
    // A number in decimal or with a 0x prefix; `fallback` when absent.
    unsigned long number(const std::string& name, unsigned long fallback) const;
    unsigned long requiredNumber(const std::string& name) const;
    // A text option given escaped (--name) or as plain hex (--name-hex).
    std::optional<std::string> bytes(const std::string& name) const;

private:
    std::map<std::string, std::string> values_;
};

unsigned long parseNumber(const std::string& text);

}  // namespace robot
