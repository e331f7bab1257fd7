// The run log's text: how a block and its items are laid out, and where whole
// blocks begin. Pure text rules, tested natively.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orv::runlog {

// Every block begins with a line that starts so; no other line does (item
// lines begin with their label, continuation lines with two spaces).
inline constexpr char kBlockStart[] = "=== ";
// Longest value kept of one item; a longer one is cut and marked.
inline constexpr std::size_t kMaxValue = 4096;

struct Timestamp {
    unsigned year, month, day, hour, minute, second;
};

// A block's first line, "=== 2024-06-01 14:03:22 (about) ===", and CRLF.
void AppendBlockHeader(std::string& block, const Timestamp& time, std::string_view about);

// "label: value" and CRLF. The value as the log shows it: each line break
// (CR, LF or CR LF) continues it on a new line indented by two spaces, and
// other control bytes but tabs become '?', so that no item can pass for a
// block's start. A value over kMaxValue bytes is cut and marked.
void AppendItem(std::string& block, std::string_view label, std::string_view value);

// `text` in small letters, in UTF-8: read as Windows-1252 (`utf8` false),
// or as UTF-8 (true; bytes that begin no two-byte sequence stay as they are).
// A secret folded from Windows-1252 so is what HoldsSecret looks for.
std::string Folded(std::string_view text, bool utf8);

// Whether `text` holds one of the folded secrets, in any letter case, as
// Windows-1252 text or as UTF-8 text, anywhere but inside a folder or file
// name of `shown` that is longer than the secret. `shown` is the paths of
// the program's facts that the log shows (its folders and files, nothing
// else of its texts), folded, each ended by a line break; a name is what
// lies between '\\', '/', ':' and line breaks. A text from outside
// that repeats such a name (a server's reason naming the database) tells
// nothing more than the log does anyway.
bool HoldsSecret(std::string_view text, const std::vector<std::string>& foldedSecrets, std::string_view shown);

// In the end of a log, read from two bytes before the first byte that may
// be kept: where the first whole block starts (just after a CR LF that is
// followed by a block start), or tail.size() when none does.
std::size_t FirstWholeBlock(std::string_view tail);

}  // namespace orv::runlog
