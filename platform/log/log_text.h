// The run log's text: how a block and its items are laid out, and where whole
// blocks begin. Pure text rules, tested natively.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orv::runlog {

// Every block begins with a line that starts so; no other line does (item
// lines begin with their label, continuation lines with two spaces).
inline constexpr char kBlockStart[] = "=== ";
// Longest value kept of one item; a longer one is cut and marked.
inline constexpr std::size_t kMaxValue = 4096;

struct Timestamp {
    unsigned year, month, day, hour, minute, second;
};

// "=== 2024-06-01 14:03:22 (processo 296) ===" and CRLF.
void AppendHeader(std::string& block, const Timestamp& time, unsigned long processId);

// A value as the log shows it: each line break (CR, LF or CR LF) continues
// it on a new line indented by two spaces, and other control bytes but tabs
// become '?', so that no item can pass for a block's start. A value over
// kMaxValue bytes is cut and marked.
void AppendValue(std::string& out, std::string_view value);

// "label: value" and CRLF.
void AppendItem(std::string& block, std::string_view label, std::string_view value);

// Replaces each occurrence of `secret` in `text` by "***".
void ConcealIn(std::string& text, std::string_view secret);

// In the end of a log, read from two bytes before the first byte that may
// be kept: where the first whole block starts (just after a CR LF that is
// followed by a block start), or tail.size() when none does.
std::size_t FirstWholeBlock(std::string_view tail);

}  // namespace orv::runlog
