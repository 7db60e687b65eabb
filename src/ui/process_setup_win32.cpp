#include "ui/process_setup.h"

#include <windows.h>

#include <cstdio>

namespace quillomate::ui {

// A windows program has no console of its own: --help, --version and a bad
// command line are written to the console it was started from, where there
// is one and the output is not already going elsewhere.
void SetUpProcess() {
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::FILE* ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

}  // namespace quillomate::ui
