/*
 * Starts the program with CreateProcessW and no shell between, waits for it without a time limit
 * and returns its exit code. The arguments are joined into one command line that the child splits
 * again, so Quoted has to mirror the child's parsing rules. The streams are files opened here as
 * inheritable handles. Text that is not UTF-8, a stream that cannot be opened or a failed start
 * throws instead of returning a status.
 */
#include <windows.h>

#include <stdexcept>
#include <string>

#include "cli/run_program.h"
#include "platform/win32_text.h"

namespace quillomate::testing {
namespace {

std::wstring Wide(const std::string& text) {
    const auto wide = Utf8ToUtf16(text);
    if (!wide) throw std::invalid_argument("not UTF-8: " + text);
    return *wide;
}

// One word of a command line as CommandLineToArgvW and the C runtime take
// it apart again: quoted, backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& word) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows, so a held run goes out unchanged before
        // other characters. Before a quote it is doubled, plus one to escape the quote: one
        // backslash and a quote become three backslashes and the quote.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// A relative program path is taken from the folder of this test program.
std::wstring ProgramPath(const std::string& program) {
    std::wstring path = Wide(program);
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // Slashes are turned first, so //server/share counts as a full path here as well.
    if (path.size() > 1 && (path[1] == L':' || path.starts_with(L"\\\\"))) return path;
    wchar_t self[32768];
    const DWORD size = GetModuleFileNameW(nullptr, self, 32768);
    std::wstring folder(self, size);
    // Keeps the last backslash, so the relative path can follow directly: C:\t\tests.exe leaves
    // C:\t\.
    folder.resize(folder.rfind(L'\\') + 1);
    return folder + path;
}

HANDLE Inheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a standard stream");
    return file;
}

}  // namespace

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& state, const std::string& out, const std::string& err,
               const RunPlace& place) {
    const std::wstring path = ProgramPath(program);
    std::wstring command = Quoted(path);
    for (const std::string& arg : args) command += L" " + Quoted(Wide(arg));

    // This process's environment with LOCALAPPDATA replaced.
    std::wstring environment;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a run of NUL-terminated entries ended by an empty one. Names are compared
    // without case, as Windows treats them; 13 is the length of the prefix with its equals sign.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
        if (_wcsnicmp(entry, L"LOCALAPPDATA=", 13) != 0) environment.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(block);
    environment.append(L"LOCALAPPDATA=" + Wide(state)).push_back(L'\0');
    // This second NUL is the empty entry that ends the block.
    environment.push_back(L'\0');

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable(place.input.empty() ? L"NUL" : LongPath(place.input),
                                    GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = Inheritable(LongPath(out), GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = Inheritable(LongPath(err), GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // Wine now and then refuses a start while it brings up its own services
    // beside a busy test run: a few more tries before the test fails.
    bool started = false;
    DWORD error = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) Sleep(200);
        started =
            CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, TRUE,
                           CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                           place.directory.empty() ? nullptr : LongPath(place.directory).c_str(),
                           &startup, &process);
        if (!started) error = GetLastError();
    }
    // The child holds its own inherited copies, so these are closed whether or not it started.
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!started)
        throw std::runtime_error("cannot start " + program + " (error " + std::to_string(error) +
                                 ")");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool exited = GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exited ? static_cast<int>(status) : -1;
}

}  // namespace quillomate::testing
