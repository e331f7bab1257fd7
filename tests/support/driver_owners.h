// The driver's C structures, freed at the end of the scope. Only for targets
// that link the driver's core.
#pragma once

#include "core.h"

namespace orv::fuzz {

struct OwnedText {
    OwnedText() = default;
    ~OwnedText() { dbx_text_free(&text); }
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    DbxText text = DBX_TEXT_INIT;
};

struct OwnedOptions {
    OwnedOptions() { dbx_options_init(&options); }
    ~OwnedOptions() { dbx_options_free(&options); }
    OwnedOptions(const OwnedOptions&) = delete;
    OwnedOptions& operator=(const OwnedOptions&) = delete;
    DbxOptions options;
};

}  // namespace orv::fuzz
