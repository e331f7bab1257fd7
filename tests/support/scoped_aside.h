// A file or folder moved aside for one scope, so that nothing has its name
// meanwhile; put back at the end of the scope.
#pragma once
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace orv::test {

class ScopedAside {
public:
    // Moves `path` to "<path>.aside"; throws std::filesystem::filesystem_error
    // when it cannot.
    explicit ScopedAside(std::string path) : path_(std::move(path)) {
        std::filesystem::rename(path_, path_ + ".aside");
    }
    // What was made at the name meanwhile goes, if it is a file or an empty
    // folder; then the original comes back.
    ~ScopedAside() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        std::filesystem::rename(path_ + ".aside", path_, ignored);
    }
    ScopedAside(const ScopedAside&) = delete;
    ScopedAside& operator=(const ScopedAside&) = delete;

private:
    std::string path_;
};

}  // namespace orv::test
