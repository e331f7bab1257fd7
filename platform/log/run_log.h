// The run log for support: each run of the program appends one block to
// %TEMP%\<name>.log telling what it found and did, and why it failed, which
// the program never shows. The block is gathered in memory and written at
// the end, at once; a log that cannot be written changes nothing else.
//
// Never note a password or any other secret of the definitions; Conceal()
// is a second line of defence for those the connection knows of.
#pragma once
#include <initializer_list>
#include <string_view>

namespace orv::runlog {

// Starts this run's block: the time, this process, the program's version
// and path, and the Windows version. `logName` is the log's file name.
void Start(const char* logName, const char* version) noexcept;

// One item of the block, in the order noted: "label: " and the parts, one
// after the other (8-bit text).
void Note(std::string_view label, std::initializer_list<std::string_view> parts) noexcept;
inline void Note(std::string_view label, std::string_view value) noexcept { Note(label, {value}); }

// A whole number as text, for Note's parts. A long: 32 bits on Windows, so
// that no 64-bit division routines come into the program for a log.
class Number {
public:
    explicit Number(long value) noexcept;
    operator std::string_view() const noexcept { return {text_ + start_, sizeof text_ - start_}; }

private:
    char text_[21];  // a sign and the digits of a 64-bit long
    unsigned start_;
};

// A text that must never reach the log (8-bit, Windows-1252): an item of
// this run whose value holds it, in any letter case, as 8-bit or as UTF-8
// text, is written with a fixed note instead of its value, whenever it was
// noted. Texts under three characters are left alone (they would blot out
// most of the log, and are guessed anyway).
void Conceal(std::string_view secret) noexcept;

// Notes the exit code, appends the block to the log (bounded, see
// log_file.h) and forgets it; returns `exitCode`. Without Start nothing is
// written.
int Finish(int exitCode) noexcept;

// The log's bound: older runs are dropped, whole, beyond it.
inline constexpr unsigned long kLogLimit = 256UL * 1024UL;

}  // namespace orv::runlog
