// Built and run by package_description_test against the header a
// description gave: the program's statements of its models
// (ui/model_statements.h), in the order of the run, one a line as a C literal
// (" \ ? and every byte outside printable ASCII as an octal escape).
#include <cstdio>

#include "ui/model_statements.h"

namespace {

void printLiteral(const char* text) {
    std::putchar('"');
    for (const char* c = text; *c; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if (b >= 32 && b < 127 && b != '"' && b != '\\' && b != '?')
            std::putchar(b);
        else
            std::printf("\\%03o", b);
    }
    std::puts("\"");
}

}  // namespace

int main() {
    for (const orv::package::ModelStatements& model : orv::package::kModels) {
        printLiteral(model.deleteStatement);
        printLiteral(model.insertStatement);
    }
    return 0;
}
