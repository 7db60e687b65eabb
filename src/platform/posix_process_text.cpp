#include <signal.h>
#include <unistd.h>

#include "platform/process_text.h"

namespace quillomate {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

namespace {
std::atomic<bool>* stop_flag = nullptr;
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void Interrupted(int) { stop_flag->store(true); }
}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    stop_flag = &stop;
    struct sigaction action {};
    action.sa_handler = Interrupted;
    sigemptyset(&action.sa_mask);
    // The first signal stops the batch; the second, with the default
    // action back, ends the program.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal closed: the batch in it ends as a stopped one does, its
    // journal settled, not cut off mid-batch.
    sigaction(SIGHUP, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace quillomate
