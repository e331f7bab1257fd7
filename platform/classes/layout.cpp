/*
 * Turns layout text into a tree of nodes by recursive descent with one token of lookahead. The
 * lexer cuts the text into tokens and counts lines; the parser holds the current token, and each
 * grammar method starts on its first token and leaves the one after it as current. Both report
 * errors through the lexer's fail, which throws, so the first error ends the parse. The text is
 * only viewed while parsing, and the nodes returned own copies of what they need.
 */
#include "layout.h"

#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/os/error.h"

namespace orv {

namespace {

struct Token {
    enum class Kind { End, Name, Number, String, Symbol } kind = Kind::End;
    std::string text;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text_(text) {}

    Token next() {
        skipBlanks();
        Token t;
        // At the end of the text this returns an End token, and does so again on each further
        // call.
        if (pos_ >= text_.size()) return t;
        const char c = text_[pos_];
        if (c == '"') {
            t.kind = Token::Kind::String;
            t.text = readString();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            // Tested before names because isNameChar accepts digits too: a name may contain digits
            // but not start with one.
            t.kind = Token::Kind::Number;
            // Only digits follow the optional minus. `Left = 1.5` gives the number 1 and then the
            // name `.5`, which the parser takes for the next property and rejects for want of an
            // equals sign.
            t.text = readWhile([](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }, true);
            if (t.text == "-") fail("a number");
        } else if (isNameChar(c)) {
            t.kind = Token::Kind::Name;
            t.text = readWhile(isNameChar, false);
        } else if (c == '=' || c == '[' || c == ']' || c == '(' || c == ')' || c == ',') {
            t.kind = Token::Kind::Symbol;
            t.text = std::string(1, c);
            ++pos_;
        } else {
            fail("a name, a value or one of = [ ] ( ) ,");
        }
        return t;
    }

    [[noreturn]] void fail(const std::string& wanted) const {
        throw Error({"layout line ", std::to_string(line_), ": expected ", wanted});
    }

private:
    static bool isNameChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    }

    void skipBlanks() {
        // Blanks are skipped before a token, not after it, so line_ is still the line of the last
        // token read when the parser rejects that token.
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            // Stops at the line break without consuming it, so that the next turn counts the line.
            // Inside a quoted string a # is an ordinary character, since readString doesn't come
            // through here.
            if (c == '#') {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else if (static_cast<unsigned char>(c) <= 32) {
                if (c == '\n') ++line_;
                ++pos_;
            } else {
                break;
            }
        }
    }

    template <class Pred>
    std::string readWhile(Pred pred, bool allowLeadingMinus) {
        const size_t start = pos_;
        if (allowLeadingMinus && text_[pos_] == '-') ++pos_;
        while (pos_ < text_.size() && pred(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    std::string readString() {
        std::string s;
        ++pos_;  // opening quote
        for (;;) {
            // A string must close on the line it starts on. The test comes before each read, which
            // also keeps pos_ within the text.
            if (pos_ >= text_.size() || text_[pos_] == '\n') fail("a closing \"");
            const char c = text_[pos_++];
            if (c == '"') return s;
            if (c != '\\') {
                s += c;
                continue;
            }
            if (pos_ >= text_.size()) fail("an escape");
            const char e = text_[pos_++];
            if (e == '"' || e == '\\') {
                s += e;
            } else if (e == 'x' && pos_ + 1 < text_.size() && hexDigit(text_[pos_]) >= 0 &&
                       hexDigit(text_[pos_ + 1]) >= 0) {
                // Exactly two hex digits make one byte: \xC7 is 12 * 16 + 7 = 199, and in \xC71
                // the final 1 is an ordinary character. A line break can enter a string this way,
                // as \x0A.
                s += static_cast<char>(hexDigit(text_[pos_]) * 16 + hexDigit(text_[pos_ + 1]));
                pos_ += 2;
            } else {
                fail("\\\" \\\\ or \\xHH");
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

class Parser {
public:
    // Reads the first token at once, because the grammar methods expect a current token; the
    // constructor can therefore already throw.
    explicit Parser(std::string_view text) : lexer_(text) { advance(); }

    LayoutNode document() {
        LayoutNode root = node();
        // A layout has exactly one root component, so anything but blanks and comments after its
        // end is an error.
        if (token_.kind != Token::Kind::End) lexer_.fail("the end of the layout");
        return root;
    }

private:
    void advance() { token_ = lexer_.next(); }

    bool isName(const char* word) const { return token_.kind == Token::Kind::Name && token_.text == word; }
    bool isSymbol(char c) const { return token_.kind == Token::Kind::Symbol && token_.text[0] == c; }

    bool isKeyword() const { return isName("component") || isName("end"); }

    std::string expectName(const char* what) {
        // Keywords are refused as names so that a forgotten word is caught where it is missing:
        // `component Button1` followed by `end` fails for lack of a class name instead of taking
        // end as the class.
        if (token_.kind != Token::Kind::Name || isKeyword()) lexer_.fail(what);
        std::string text = token_.text;
        advance();
        return text;
    }

    void expectSymbol(char c) {
        if (!isSymbol(c)) lexer_.fail(std::string(1, c));
        advance();
    }

    // Properties and child components may be mixed in the text. Each kind keeps its own order, but
    // the order between the two is not recorded.
    LayoutNode node() {
        if (!isName("component")) lexer_.fail("component");
        advance();
        LayoutNode n;
        n.name = expectName("a component name");
        n.className = expectName("a class name");
        while (!isName("end")) {
            // Without this test, a missing end would be reported as a missing property name.
            if (token_.kind == Token::Kind::End) lexer_.fail("end");
            if (isName("component")) {
                n.children.push_back(node());
            } else {
                LayoutProperty p;
                p.name = expectName("a property name");
                expectSymbol('=');
                p.value = value();
                n.properties.push_back(std::move(p));
            }
        }
        advance();
        return n;
    }

    PropertyValue value() {
        // A copy, because advance overwrites token_ while the text is still needed below.
        Token t = token_;
        switch (t.kind) {
            case Token::Kind::String:
                advance();
                return PropertyValue::String(t.text);
            case Token::Kind::Number: {
                // from_chars rather than stoll: no C runtime's strtoll in what ships.
                // Read before moving on, so that a failure names the number's line.
                long long number = 0;
                const char* end = t.text.data() + t.text.size();
                const auto read = std::from_chars(t.text.data(), end, number);
                // The error code catches values beyond long long, such as 9223372036854775808, and
                // the pointer test requires that the whole token was used.
                if (read.ec != std::errc() || read.ptr != end) lexer_.fail("a whole number in range");
                advance();
                return PropertyValue::Integer(number);
            }
            case Token::Kind::Name:
                if (isKeyword()) break;
                advance();
                // The spelling must match exactly: `true` becomes an Identifier, not a Boolean.
                if (t.text == "True") return PropertyValue::Boolean(true);
                if (t.text == "False") return PropertyValue::Boolean(false);
                return PropertyValue::Identifier(t.text);
            case Token::Kind::Symbol:
                if (isSymbol('[')) return set();
                if (isSymbol('(')) return lines();
                break;
            case Token::Kind::End:
                break;
        }
        // Every case that breaks out of the switch ends here; fail doesn't return, so no value is
        // needed after it.
        lexer_.fail("a value");
    }

    PropertyValue set() {
        advance();
        std::vector<std::string> ids;
        // `[]` is a valid empty set. After a comma another member must follow, so `[a,]` fails;
        // repeated members are kept as written.
        if (!isSymbol(']')) {
            ids.push_back(expectName("a set member"));
            while (isSymbol(',')) {
                advance();
                ids.push_back(expectName("a set member"));
            }
        }
        expectSymbol(']');
        return PropertyValue::Set(std::move(ids));
    }

    PropertyValue lines() {
        advance();
        std::vector<std::string> items;
        // Strings follow one another without commas, and `()` gives an empty list. Any other
        // token, the end of the text included, stops the loop and must then be the closing
        // parenthesis.
        while (token_.kind == Token::Kind::String) {
            items.push_back(token_.text);
            advance();
        }
        expectSymbol(')');
        return PropertyValue::Lines(std::move(items));
    }

    Lexer lexer_;
    Token token_;
};

}  // namespace

LayoutNode ParseLayout(std::string_view text) { return Parser(text).document(); }

}  // namespace orv
