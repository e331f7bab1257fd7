// Prints the Wine worker this process took before main(), then holds it
// (and its prefix's lock) until its standard input closes.
#include <cstdio>
#include <cstdlib>

namespace {

const char* envOrNone(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

}  // namespace

int main() {
    std::printf("WINEPREFIX=%s\nDISPLAY=%s\n", envOrNone("WINEPREFIX"), envOrNone("DISPLAY"));
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
