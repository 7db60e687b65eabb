/*
 * Builds one shell command line from the program, its arguments and its streams, hands it to
 * std::system and unpacks the wait status. Paths and arguments pass through Quoted, so the shell
 * neither splits nor expands them.
 */
#include <sys/wait.h>

#include <cstdlib>

#include "cli/run_program.h"

namespace quillomate::testing {
namespace {

// Single quotes keep every character literal except the quote itself, which closes the string,
// adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& state, const std::string& out, const std::string& err,
               const RunPlace& place) {
    std::string command;
    if (!place.directory.empty()) command = "cd " + Quoted(place.directory) + " && ";
    command += "XDG_STATE_HOME=" + Quoted(state) + " " + Quoted(program);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    command += " >" + Quoted(out) + " 2>" + Quoted(err) + " <" +
               Quoted(place.input.empty() ? "/dev/null" : place.input);
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace quillomate::testing
