// This run's record for the run log, %TEMP%\<name>.log: items gathered in
// memory and appended at the end, at once, as one block; a log that cannot be
// written changes nothing else. It carries no words of its own: the
// program's run log (runlog/run_log.h) words every item.
//
// Never note a password or any other secret. The program's own facts are
// written whole; a text from outside (Outside) that holds a secret made known
// with Conceal() is left out.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/log/log_text.h"

namespace orv::runlog {

// Begins this run's record with its first line (AppendBlockHeader), and
// forgets any earlier one. `logName` is the log's file name.
void OpenRecord(const char* logName, std::string header) noexcept;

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

// A text from outside that may echo what the program sent: a server's or a
// client library's reason, a trigger's message. Everything else an item
// holds is the program's own facts (a path, a name, a number, its own words
// of a failure), written whole whatever they hold: they tell nothing a
// reader of that machine could not see.
struct Outside {
    std::string_view text;
};

// One of an item's own parts: the program's words or facts, or, made by
// Name(), a path of its facts (a folder or a file, as the block shows it).
class Part {
public:
    Part(std::string_view text) noexcept : text_(text) {}
    Part(const char* text) noexcept : text_(text) {}
    Part(const std::string& text) noexcept : text_(text) {}
    Part(const Number& number) noexcept : text_(number) {}

    std::string_view text() const noexcept { return text_; }
    bool isName() const noexcept { return name_; }

private:
    friend Part Name(std::string_view path) noexcept;
    std::string_view text_;
    bool name_ = false;
};
inline Part Name(std::string_view path) noexcept {
    Part part(path);
    part.name_ = true;
    return part;
}

// One item of the record, in the order noted: "label: ", the program's own
// parts one after the other, then the text from outside, if any (8-bit text).
void Note(std::string_view label, std::initializer_list<Part> parts, Outside outside = {}) noexcept;
inline void Note(std::string_view label, std::string_view value) noexcept { Note(label, {value}); }

// A text that must never reach the log (8-bit, Windows-1252): a text from
// outside of this run that holds it, in any letter case, as 8-bit or as UTF-8
// text, is written as the note CloseRecord is given, whenever it was noted.
// Where it lies only inside a folder or file name of a path the record shows
// (Name) that is longer than it, it counts for nothing: the log shows that
// name anyway. Inside any other text of the program's it still counts.
// Texts under three characters are left alone (they would blot out most
// reasons, and are guessed anyway).
void Conceal(std::string_view secret) noexcept;

// Notes the last item, however much was noted before, appends the block to
// the log (bounded, see log_file.h), each text from outside that holds a
// secret replaced whole by `omitted` (the item's label and own words stay),
// and forgets the record. Without OpenRecord nothing is written.
void CloseRecord(std::string_view lastLabel, std::string_view lastValue, std::string_view omitted) noexcept;

// When and by whom the record is made, for its first line.
Timestamp LocalTime() noexcept;
unsigned long ProcessId() noexcept;

// The log's bound: older runs are dropped, whole, beyond it.
inline constexpr unsigned long kLogLimit = 256UL * 1024UL;

}  // namespace orv::runlog
