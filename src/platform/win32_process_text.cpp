// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shellapi.h>

#include <cstdlib>

#include "platform/process_text.h"
#include "platform/win32_text.h"

namespace quillomate {

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    // Output is UTF-8 like the names in it; a console shows it as such, and
    // gets its own code page back when the program ends.
    static const UINT previous = GetConsoleOutputCP();
    if (previous != 0 && previous != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
        std::atexit([] { SetConsoleOutputCP(previous); });
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (words == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(Utf16ToUtf8(words[i]));
    LocalFree(words);
    return result;
}

bool StandardErrorIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

namespace {
std::atomic<bool>* stop_flag = nullptr;

BOOL WINAPI Interrupted(DWORD) {
    // The second one goes to the default handler, which ends the program.
    if (stop_flag->exchange(true)) return FALSE;
    return TRUE;
}
}  // namespace

void StopOnInterrupt(std::atomic<bool>& stop) {
    stop_flag = &stop;
    SetConsoleCtrlHandler(Interrupted, TRUE);
}

}  // namespace quillomate
