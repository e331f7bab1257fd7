#include "string_list.h"

#include <string_view>

#include "text.h"

namespace orv {

int TStringList::IndexOfName(const std::string& key) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        const size_t eq = line.find('=');
        // A line without an equals sign never matches, and blanks count: `A =1` has the key `A`
        // plus a space.
        if (eq != std::string_view::npos && sameText(line.substr(0, eq), key)) return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Value(const std::string& key) const {
    const int i = IndexOfName(key);
    if (i < 0) return {};
    const std::string& line = lines_[static_cast<size_t>(i)];
    // IndexOfName returns only lines containing an equals sign, so find succeeds. Only the first
    // one splits: `A=b=c` yields `b=c`.
    return line.substr(line.find('=') + 1);
}

void TStringList::SetValue(const std::string& key, const std::string& value) {
    const int i = IndexOfName(key);
    if (i < 0) {
        Add(key + "=" + value);
        return;
    }
    std::string& line = lines_[static_cast<size_t>(i)];
    line.replace(line.find('=') + 1, std::string::npos, value);
}

std::string TStringList::Text() const {
    std::string text;
    for (const auto& line : lines_) {
        text += line;
        text += "\r\n";
    }
    return text;
}

}  // namespace orv
