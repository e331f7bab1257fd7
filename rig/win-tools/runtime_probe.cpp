// runtime_probe: misuses the runtime's strings and containers the way a fault
// in the program would, with the runtime's throw helpers replaced as in what
// ships, and prints what arrives for each case, one line each:
//   case=NAME caught=error|other|nothing text=WHAT
// Then two threads throw, catch and throw again from inside their handlers
// at once, as the program's two may: each counts the exceptions that arrived
// as thrown ("case=threads caught=error text=OWN+WORKER"). Last, failures of
// a worker thread arrive at its starter as they were thrown:
//   case=worker-NAME caught=database|system|error|other text=WHAT outside=TEXT lock=0|1
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "platform/os/error.h"
#include "platform/os/worker_thread.h"
#include "platform/sql/database_error.h"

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

// Each round throws `name`, and from inside its handler `name` again with
// "+", so that both threads hold caught exceptions while the other throws.
long throwAndCatch(const char* name, long rounds) {
    long arrived = 0;
    const std::string again = std::string(name) + "+";
    for (long i = 0; i < rounds; ++i) {
        try {
            try {
                throw orv::Error(name);
            } catch (const orv::Error& first) {
                if (std::uncaught_exceptions() != 0 || first.what() != std::string(name)) continue;
                throw orv::Error(again);
            }
        } catch (const orv::Error& second) {
            if (std::uncaught_exceptions() == 0 && second.what() == again) ++arrived;
        }
    }
    return arrived;
}

void probeThreads(long rounds) {
    long worker = 0;
    struct Work {
        long rounds;
        long* arrived;
    } work{rounds, &worker};
    long own = 0;
    {
        const orv::WorkerThread thread(
            [](void* w) { *static_cast<Work*>(w)->arrived = throwAndCatch("worker", static_cast<Work*>(w)->rounds); },
            &work);
        own = throwAndCatch("own", rounds);
    }
    std::printf("case=threads caught=error text=%ld+%ld\n", own, worker);
}

// Throws on a worker thread what `raise` throws, and tells how it arrives.
void probeWorker(const char* name, void (*raise)()) {
    const char* caught = "nothing";
    std::string text, outside;
    bool lock = false;
    try {
        const orv::WorkerThread thread([](void* r) { reinterpret_cast<void (*)()>(r)(); },
                                       reinterpret_cast<void*>(raise));
        WaitForSingleObject(thread.Ended(), INFINITE);
        thread.RethrowFailure();
    } catch (const orv::DatabaseError& e) {
        caught = "database";
        text = e.what();
        outside = std::string(orv::TextFromOutside(e));
        lock = e.lockConflict();
    } catch (const orv::SystemError& e) {
        caught = "system";
        text = e.what();
    } catch (const orv::Error& e) {
        caught = "error";
        text = e.what();
    } catch (const std::exception& e) {
        caught = "other";
        text = e.what();
    }
    std::printf("case=worker-%s caught=%s text=%s outside=%s lock=%d\n", name, caught, text.c_str(),
                outside.c_str(), lock ? 1 : 0);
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
    probeThreads(20000);
    probeWorker("database", [] { throw orv::DatabaseError({"executing a statement failed"}, "deadlock", true); });
    probeWorker("system", [] { throw orv::SystemError("CreateEventA", 8); });
    probeWorker("error", [] { throw orv::Error("plain"); });
    probeWorker("memory", [] { throw std::bad_alloc(); });
    probeWorker("none", [] {});
    return 0;
}
