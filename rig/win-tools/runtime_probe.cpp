// runtime_probe: misuses the runtime's strings and containers the way a fault
// in the program would, with the runtime's throw helpers replaced as in what
// ships, and prints what arrives for each case, one line each:
//   case=NAME caught=error|other|nothing text=WHAT
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/os/error.h"

namespace {

template <class Misuse>
void probe(const char* name, Misuse misuse) {
    const char* caught = "nothing";
    std::string text;
    try {
        misuse();
    } catch (const orv::Error& e) {
        caught = "error";
        text = e.what();
    } catch (const std::exception& e) {
        caught = "other";
        text = e.what();
    }
    std::printf("case=%s caught=%s text=%s\n", name, caught, text.c_str());
}

}  // namespace

int main(int argc, char**) {
    _setmode(_fileno(stdout), _O_BINARY);
    // Sizes from the command line, so that the compiler cannot see the misuse coming.
    const std::size_t past = static_cast<std::size_t>(argc) + 4;
    std::string text = "abc";
    std::vector<int> numbers(2);
    probe("string-at", [&] { return text.at(past); });
    probe("string-substr", [&] { return text.substr(past); });
    probe("string-reserve", [&] { text.reserve(text.max_size() + past); });
    probe("vector-at", [&] { return numbers.at(past); });
    probe("vector-size", [&] { std::vector<char> huge(std::vector<char>().max_size() + past); });
    probe("stoll-letters", [&] { return std::stoll("x" + text); });
    probe("stoll-range", [&] { return std::stoll("99999999999999999999" + std::to_string(past)); });
    return 0;
}
