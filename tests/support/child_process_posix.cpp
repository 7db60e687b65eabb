/*
 * Forks the test process, so that the child has `job` and `work` at hand, and counts only a death
 * by SIGKILL as success.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/child_process.h"

namespace quillomate::testing {

bool RunKilledChild(const std::vector<std::string>& job,
                    const std::function<void(const std::vector<std::string>&)>& work) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        work(job);
        // Reached when `work` returns: a plain exit, so RunKilledChild gives false.
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}

std::optional<std::vector<std::string>> ChildJob() { return std::nullopt; }

void DieAbruptly() {
    raise(SIGKILL);
    _exit(1);
}

}  // namespace quillomate::testing
