// The entry of a fuzz target in the normal build: each file of the given
// folders (or the given files) goes through the target once, in name order.
// No libFuzzer needed; the test run replays every corpus this way.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        if (fs::is_directory(given)) {
            for (const auto& entry : fs::recursive_directory_iterator(given))
                if (entry.is_regular_file()) inputs.push_back(entry.path());
        } else if (fs::is_regular_file(given)) {
            inputs.push_back(given);
        } else {
            std::fprintf(stderr, "no such input: %s\n", argv[i]);
            return 2;
        }
    }
    // An empty corpus would replay nothing and still pass.
    if (inputs.empty()) {
        std::fprintf(stderr, "usage: %s <folder or file>... (with at least one input)\n", argv[0]);
        return 2;
    }
    std::sort(inputs.begin(), inputs.end());
    for (const fs::path& path : inputs) {
        const std::string bytes = orv::test::readBytes(path.string());
        // A heap block of exactly the input's size, as libFuzzer hands it:
        // a read past its end is caught by AddressSanitizer.
        const auto data = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), data.get());
        const std::string name = path.string();
        orv::fuzz::setCurrentInput(name.c_str());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    orv::fuzz::setCurrentInput(nullptr);
    std::printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
