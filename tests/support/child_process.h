// A test's work done in a child process that is killed midway, as a user's
// program can be. One implementation per OS: fork on Linux; on Windows, which
// cannot fork, the test program runs itself again for the one test.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quillomate::testing {

// Runs `work(job)` in a child process, which ends by DieAbruptly(). True when
// the child was killed that way. Windows' child is this test program run
// again for the current test only: that test must first hand ChildJob() to
// `work` when there is one, before making anything of its own.
bool RunKilledChild(const std::vector<std::string>& job,
                    const std::function<void(const std::vector<std::string>&)>& work);

// In the child that RunKilledChild started on Windows: its job. nullopt
// elsewhere.
std::optional<std::vector<std::string>> ChildJob();

// Ends this process at once, as SIGKILL or TerminateProcess does: no
// destructor, no flush.
[[noreturn]] void DieAbruptly();

}  // namespace quillomate::testing
