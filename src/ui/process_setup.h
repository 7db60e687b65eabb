// What the program sets up for its whole process before it builds a window.
// The tests use it too, so that they run the program as it runs.
#pragma once

namespace quillomate::ui {

// A write past the file-size limit (ulimit -f) fails with EFBIG, which a save
// reports, instead of killing the program with SIGXFSZ.
void SetUpProcess();

}  // namespace quillomate::ui
