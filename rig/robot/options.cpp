/*
 * Parses the argument list once, in the constructor, into a map from option name to raw text, and
 * answers later queries from that map. Numbers and escaped bytes are decoded only when they are
 * asked for, so a malformed number throws at the query and not at construction. An absent option
 * is an empty optional, which each accessor turns into a fallback, an error or another empty
 * optional.
 */
#include "options.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "text_codec.h"

namespace robot {
namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

unsigned long parseNumber(const std::string& text) {
    if (text.empty()) throw std::invalid_argument("empty number");
    char* end = nullptr;
    // Base 0 lets the prefix pick the base: "0x1F" and "31" both give 31, while a leading 0 means
    // octal, so "010" gives 8.
    unsigned long n = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0') throw std::invalid_argument("not a number: " + text);
    return n;
}

Options::Options(const std::vector<std::string>& args, const std::vector<std::string>& valued,
                 const std::vector<std::string>& flags) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument: " + arg);
        std::string name = arg.substr(2);
        if (contains(flags, name)) {
            values_[name] = "1";
        } else if (contains(valued, name)) {
            if (i + 1 >= args.size()) throw std::invalid_argument("option needs a value: " + arg);
            // Taken as it stands, even if it begins with "--"; the ++i keeps the loop from parsing
            // it as an option. A repeated option keeps its last value.
            values_[name] = args[++i];
        } else {
            throw std::invalid_argument("unknown option: " + arg);
        }
    }
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

unsigned long Options::number(const std::string& name, unsigned long fallback) const {
    auto v = value(name);
    return v ? parseNumber(*v) : fallback;
}

unsigned long Options::requiredNumber(const std::string& name) const {
    auto v = value(name);
    if (!v) throw std::invalid_argument("missing option --" + name);
    return parseNumber(*v);
}

std::optional<std::string> Options::bytes(const std::string& name) const {
    // The hex form wins when both are given.
    if (auto hex = value(name + "-hex")) return decodeHex(*hex);
    if (auto escaped = value(name)) return unescapeBytes(*escaped);
    return std::nullopt;
}

}  // namespace robot
