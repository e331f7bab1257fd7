// The driver's C structures, freed at the end of the scope. Only for tests
// and fuzz targets that link the driver's core.
#pragma once

#include <string>

#include "core.h"

namespace orv::test {

struct OwnedText {
    OwnedText() = default;
    ~OwnedText() { dbx_text_free(&text); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    std::string str() const { return dbx_text_str(&text); }
    DbxText text = DBX_TEXT_INIT;
};

struct OwnedOptions {
    OwnedOptions() { dbx_options_init(&options); }
    ~OwnedOptions() { dbx_options_free(&options); }
    OwnedOptions(const OwnedOptions&) = delete;
    OwnedOptions& operator=(const OwnedOptions&) = delete;
    DbxOptions options;
};

}  // namespace orv::test
