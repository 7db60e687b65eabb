// Runs a built program as a user would from a shell, one implementation per
// OS (run_program_posix.cpp, run_program_win32.cpp).
#pragma once

#include <string>
#include <vector>

namespace quillomate::testing {

// Where a program runs and what it reads: by default the test's own
// current directory and nothing on standard input.
struct RunPlace {
    std::string directory;  // the current directory it starts in
    std::string input;      // a file (or folder) given as its standard input
};

// Runs `program` with `args` (UTF-8), standard output and error written to
// the files `out` and `err`, and the per-user state folder the OS has
// (XDG_STATE_HOME, %LOCALAPPDATA%) set to `state`. Returns its exit status;
// -1 when it did not exit by itself.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& state, const std::string& out, const std::string& err,
               const RunPlace& place = {});

}  // namespace quillomate::testing
