/*
 * Ignores one signal process-wide, for every thread.
 */
#include "ui/process_setup.h"

#include <csignal>

namespace quillomate::ui {

// An ignored signal stays ignored in child processes, even across exec.
void SetUpProcess() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace quillomate::ui
