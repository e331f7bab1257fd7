// A value of a stored layout's property.
#pragma once
#include <string>
#include <vector>

namespace orv {

struct PropertyValue {
    enum class Kind { String, Integer, Boolean, Identifier, Set, Lines };

    Kind kind = Kind::String;
    std::string text;                // String, Identifier
    long long number = 0;            // Integer
    bool flag = false;               // Boolean
    std::vector<std::string> items;  // Set (identifiers), Lines (strings)

    static PropertyValue String(std::string s);
    static PropertyValue Integer(long long n);
    static PropertyValue Boolean(bool b);
    static PropertyValue Identifier(std::string id);
    static PropertyValue Set(std::vector<std::string> ids);
    static PropertyValue Lines(std::vector<std::string> lines);

    // Typed reads; each throws orv::Error naming `property` on another kind.
    const std::string& asString(const std::string& property) const;
    int asInt(const std::string& property) const;
    bool asBool(const std::string& property) const;
    const std::string& asIdentifier(const std::string& property) const;
    const std::vector<std::string>& asSet(const std::string& property) const;
    const std::vector<std::string>& asLines(const std::string& property) const;
};

}  // namespace orv
