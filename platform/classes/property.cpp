/*
 * Creates and reads values tagged with their kind. Each factory sets the kind and the one member
 * that goes with it, leaving the others at their defaults. Each typed read checks the kind first
 * and throws instead of converting, so the number 1 is not accepted as a Boolean.
 */
#include "property.h"

#include <climits>

#include "platform/os/error.h"

namespace orv {

PropertyValue PropertyValue::String(std::string s) {
    PropertyValue v;
    v.kind = Kind::String;
    v.text = std::move(s);
    return v;
}
PropertyValue PropertyValue::Integer(long long n) {
    PropertyValue v;
    v.kind = Kind::Integer;
    v.number = n;
    return v;
}
PropertyValue PropertyValue::Boolean(bool b) {
    PropertyValue v;
    v.kind = Kind::Boolean;
    v.flag = b;
    return v;
}
PropertyValue PropertyValue::Identifier(std::string id) {
    PropertyValue v;
    v.kind = Kind::Identifier;
    v.text = std::move(id);
    return v;
}
PropertyValue PropertyValue::Set(std::vector<std::string> ids) {
    PropertyValue v;
    v.kind = Kind::Set;
    v.items = std::move(ids);
    return v;
}
PropertyValue PropertyValue::Lines(std::vector<std::string> lines) {
    PropertyValue v;
    v.kind = Kind::Lines;
    v.items = std::move(lines);
    return v;
}

namespace {
[[noreturn]] void wrongKind(const std::string& property, const char* wanted) {
    throw Error({"property ", property, " wants ", wanted});
}
}  // namespace

const std::string& PropertyValue::asString(const std::string& property) const {
    // The reference returned here, as in the other reads that return one, points into this value
    // and is good only while the value lives unchanged.
    if (kind != Kind::String) wrongKind(property, "a string");
    return text;
}
int PropertyValue::asInt(const std::string& property) const {
    // Numbers are stored as long long, so the range is checked before narrowing: 3000000000
    // parses, but is refused here where int has 32 bits, with the same message as a wrong kind.
    if (kind != Kind::Integer || number < INT_MIN || number > INT_MAX) wrongKind(property, "a whole number");
    return static_cast<int>(number);
}
bool PropertyValue::asBool(const std::string& property) const {
    if (kind != Kind::Boolean) wrongKind(property, "True or False");
    return flag;
}
const std::string& PropertyValue::asIdentifier(const std::string& property) const {
    // Strings and identifiers share text; only the kind tells a quoted "clRed" from a bare clRed.
    if (kind != Kind::Identifier) wrongKind(property, "a name");
    return text;
}
const std::vector<std::string>& PropertyValue::asSet(const std::string& property) const {
    // Sets and lines share items in the same way, so the kind must be checked here too.
    if (kind != Kind::Set) wrongKind(property, "a set [..]");
    return items;
}
const std::vector<std::string>& PropertyValue::asLines(const std::string& property) const {
    if (kind != Kind::Lines) wrongKind(property, "a list of lines (..)");
    return items;
}

}  // namespace orv
