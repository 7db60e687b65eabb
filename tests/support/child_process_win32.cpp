/*
 * Starts the test program again with a filter for the current test and waits for it to end with
 * kKilled. The job travels in two environment variables, which the child inherits: one names the
 * test, the other holds the parts. In the child, the test calls ChildJob, which gives the job
 * back, does the work itself and ends by DieAbruptly. `work` is therefore not called in the
 * parent.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32_text.h"
#include "support/child_process.h"

namespace quillomate::testing {
namespace {

// The exit status of a child that died as planned.
constexpr UINT kKilled = 0xDEAD;
constexpr const wchar_t* kTestVariable = L"QUILLOMATE_CHILD_TEST";
constexpr const wchar_t* kJobVariable = L"QUILLOMATE_CHILD_JOB";

std::string CurrentTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test == nullptr ? "" : std::string(test->test_suite_name()) + "." + test->name();
}

std::wstring Variable(const wchar_t* name) {
    wchar_t value[32768];
    const DWORD size = GetEnvironmentVariableW(name, value, 32768);
    // On a buffer too small the call returns the size needed, so a size of 32768 or more holds no
    // value.
    return size > 0 && size < 32768 ? std::wstring(value, size) : std::wstring();
}

}  // namespace

bool RunKilledChild(const std::vector<std::string>& job,
                    const std::function<void(const std::vector<std::string>&)>&) {
    std::string joined;
    // Each part ends in a line break, which is where ChildJob cuts: "a" and "b" travel as
    // "a\nb\n". A part may not contain one itself.
    for (const std::string& part : job) joined += part + '\n';
    const std::string test = CurrentTest();
    wchar_t self[32768];
    const DWORD size = GetModuleFileNameW(nullptr, self, 32768);
    if (size == 0 || size >= 32768) return false;
    std::wstring command =
        L"\"" + std::wstring(self, size) + L"\" --gtest_filter=" + Utf8ToUtf16(test).value_or(L"");
    SetEnvironmentVariableW(kTestVariable, Utf8ToUtf16(test).value_or(L"").c_str());
    SetEnvironmentVariableW(kJobVariable, Utf8ToUtf16(joined).value_or(L"").c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Its own test output is of no use here: it never finishes.
    const bool started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    // Cleared once the child has its copy, so that ChildJob in this process finds no job.
    SetEnvironmentVariableW(kTestVariable, nullptr);
    SetEnvironmentVariableW(kJobVariable, nullptr);
    if (!started) return false;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool exited = GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exited && status == kKilled;
}

std::optional<std::vector<std::string>> ChildJob() {
    const std::wstring test = Variable(kTestVariable);
    if (test.empty() || Utf16ToUtf8(test) != CurrentTest()) return std::nullopt;
    std::vector<std::string> job;
    const std::string joined = Utf16ToUtf8(Variable(kJobVariable));
    for (std::size_t start = 0, cut = 0; (cut = joined.find('\n', start)) != std::string::npos;
         start = cut + 1)
        job.push_back(joined.substr(start, cut - start));
    return job;
}

void DieAbruptly() {
    TerminateProcess(GetCurrentProcess(), kKilled);
    ExitProcess(kKilled);
}

}  // namespace quillomate::testing
