// sql-probe: opens the database the way the data module does, from the
// definitions file beside this executable, then runs each argument as one
// statement. Prints "open=ok" or "open=failed", then "exec=N" or
// "exec=failed" per statement; the diagnostic text of a failure goes to
// stderr. Exit code 0 when the open succeeded, 1 otherwise.
//
//   sql-probe [--hold-for-writing] [statement...]
//
// --hold-for-writing keeps the definitions file open for writing (others may
// read and write) while the parameters are loaded.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "platform/os/executable.h"
#include "platform/os/handle.h"
#include "platform/sql/sql_connection.h"
#include "platform/sql/sql_query.h"

namespace {

void report(const char* line, const std::exception* e) {
    std::printf("%s\n", line);
    std::fflush(stdout);
    if (e) {
        std::fprintf(stderr, "%s: %s\n", line, e->what());
        std::fflush(stderr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    int first = 1;
    bool holdForWriting = false;
    if (argc > 1 && std::strcmp(argv[1], "--hold-for-writing") == 0) {
        holdForWriting = true;
        first = 2;
    }

    orv::TSQLConnection connection(nullptr);
    try {
        const std::string definitions = orv::folderOf(orv::executablePath()) + "dbxconnections.ini";
        orv::UniqueFileHandle writer;
        if (holdForWriting) {
            writer.reset(CreateFileA(definitions.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!writer) {
                std::fprintf(stderr, "cannot hold %s open for writing\n", definitions.c_str());
                return 2;
            }
        }
        connection.Close();
        connection.SetLoadParamsOnConnect(true);
        connection.Params().Clear();
        connection.SetConnectionName("OrvandelConnection");
        connection.LoadParamsFromFile(definitions);
        connection.Open();
        report("open=ok", nullptr);
    } catch (const std::exception& e) {
        report("open=failed", &e);
        return 1;
    }

    orv::TSQLQuery query(nullptr);
    query.SetSQLConnection(&connection);
    for (int i = first; i < argc; ++i) {
        try {
            query.SQL().Clear();
            query.SQL().Add(argv[i]);
            const long long rows = query.ExecSQL();
            const std::string line = "exec=" + std::to_string(rows);
            report(line.c_str(), nullptr);
        } catch (const std::exception& e) {
            report("exec=failed", &e);
        }
    }
    try {
        connection.Close();
    } catch (const std::exception& e) {
        report("close=failed", &e);
    }
    return 0;
}
