// A command-line program's words and terminal, the same on every OS.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace quillomate {

// The program's command-line words in UTF-8 (on Windows from the UTF-16
// command line: argv there is in the ANSI code page, which loses names).
// Also sets the console up to show UTF-8 output where there is one.
std::vector<std::string> CommandLineWords(int argc, char** argv);

// True when standard error is a terminal (a console window on Windows).
bool StandardErrorIsTerminal();

// Ctrl+C and a request to end (SIGINT, SIGTERM, SIGHUP; on Windows the console's
// Ctrl+C, Ctrl+Break and close) set `stop` instead of ending the program, so
// that a batch ends after the rename in progress; a second one ends it at
// once. Output to a closed pipe or past the file-size limit fails as a write
// instead of killing the program.
void StopOnInterrupt(std::atomic<bool>& stop);

}  // namespace quillomate
