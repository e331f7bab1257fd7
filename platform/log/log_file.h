// Appending one run's block to the log file, keeping the file bounded.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orv::runlog {

// Opens the log with sharing denied (waiting a little while another program,
// such as a second copy, has it open), appends `block` in one write and
// closes it again. When the file would pass `limit` bytes, the oldest whole
// blocks are dropped first; a log with no block start where one is needed is
// dropped whole. False, with nothing else done, when the file cannot be
// opened or written.
bool AppendBounded(const std::string& path, std::string_view block, std::size_t limit) noexcept;

}  // namespace orv::runlog
