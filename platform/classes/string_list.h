// An ordered list of text lines, with "key=value" lookups (parameter lists, memo lines).
#pragma once
#include <string>
#include <vector>

namespace orv {

class TStringList {
public:
    void Clear() { lines_.clear(); }
    void Add(std::string line) { lines_.push_back(std::move(line)); }
    void Assign(std::vector<std::string> lines) { lines_ = std::move(lines); }

    // Index of the first line whose key (text before the first "=") equals
    // `key` regardless of letter case, or -1.
    int IndexOfName(const std::string& key) const;
    // The value of the first line with that key; empty when there is none.
    std::string Value(const std::string& key) const;
    // Makes `value` the value of the first line with that key (the key as
    // that line spells it), or adds "key=value" when there is none.
    void SetValue(const std::string& key, const std::string& value);
    // The lines joined with CR LF after each.
    std::string Text() const;

private:
    std::vector<std::string> lines_;
};

}  // namespace orv
