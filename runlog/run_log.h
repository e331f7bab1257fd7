// The program's run log for support: every word of it, in Portuguese
// (Windows-1252), is in run_log.cpp. Each run appends one block to
// %TEMP%\<exe>.log telling what it found and did, and why it failed, which
// the program never shows. The platform tells its facts (sql_facts.h), the
// units theirs through the notes below; the record itself is the platform's
// (platform/log/run_record.h, which also gives Note, Number and Conceal).
#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/log/run_record.h"

namespace orv::runlog {

// "=== 2024-06-01 14:03:22 (processo 296) ===" and CRLF.
void AppendHeader(std::string& block, const Timestamp& time, unsigned long processId);

// Starts this run's block: the time, this process, the program's version and
// path, and the Windows version; from now on the platform's facts are noted
// too. `logName` is the log's file name.
void Start(const char* logName, const char* version) noexcept;

// Notes the exit code, appends the block to the log and forgets it; returns
// `exitCode`. Without Start nothing is written.
int Finish(int exitCode) noexcept;

// For the terminate handler: notes the abnormal end and finishes with the
// exit code abort() gives.
void FinishAbnormally() noexcept;

#ifdef _WIN32
// What the one-copy guard found: `made` whether the mutex could be made at
// all, `wait` what waiting for it at once gave (WaitForSingleObject).
void NoteGuard(bool made, unsigned long wait) noexcept;
#endif

// The data module's connection: open, or not with the reason.
void NoteConnectionOpened() noexcept;
void NoteConnectionNotOpened(const std::exception& reason) noexcept;

// A failure inside the run that is not the database's, with its reason.
void NoteFailure(const std::exception& reason) noexcept;
void NoteUnknownFailure() noexcept;

// The Windows session ends, the program with it: `duringTheRun` while the
// registration's database work runs, its transaction left to the server.
void NoteSessionEnd(bool duringTheRun) noexcept;

// The leftover clearing: of the processes running `name`, how many were
// found and how many of those ended; or that they could not be looked for.
void NoteLeftovers(std::string_view name, long ended, long found) noexcept;
void NoteLeftoversUnchecked(std::string_view name, const std::exception& reason) noexcept;

}  // namespace orv::runlog
