// Appending one run's block to the log file, keeping the file bounded.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orv::runlog {

// Opens the log with sharing denied (waiting a little while another program,
// such as a second copy, has it open), appends `block` in one write and
// closes it again. The log writes only to a plain file of its own: made anew
// when nothing has its name, else one that is no link or reparse point, has
// one name only and starts with a block. An empty one (a run killed between
// making and writing it, a full disk) is removed, the name only, and made
// anew, once. Anything else is left untouched and counts as unwritable. When
// the file would pass `limit` bytes, the oldest whole blocks are dropped
// first (never on the 95 family, where the file cannot be checked: there it
// only grows); a log with no block start where one is needed is dropped
// whole. False, with nothing else done, when the file cannot be opened, is
// refused or cannot be written.
bool AppendBounded(const std::string& path, std::string_view block, std::size_t limit) noexcept;

}  // namespace orv::runlog
