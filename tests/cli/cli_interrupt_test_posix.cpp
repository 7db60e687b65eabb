// quillomate-cli stopped mid-batch, as a user stops it: Ctrl+C (SIGINT),
// SIGTERM, its terminal closed (SIGHUP), or killed outright; then its undo,
// run as a user runs it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <tuple>

#include "cli/run_program.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

constexpr int kFiles = 20000;

std::string ReadFile(const std::string& path) {
    std::stringstream content;
    content << std::ifstream(path).rdbuf();
    return content.str();
}

// How many names of the folder begin with a number the batch gave them.
int Numbered(const std::string& folder) {
    int numbered = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        numbered += entry.path().filename().string().starts_with("0") ? 1 : 0;
    return numbered;
}

// The signal, and whether the batch keeps shots together (a JPEG and its
// raw each).
class InterruptTest : public ::testing::TestWithParam<std::tuple<int, bool>> {
  protected:
    InterruptTest() {
        for (int i = 0; i < kFiles; ++i)
            dir.Write("f" + std::to_string(together ? i / 2 : i) +
                          (together && i % 2 == 1 ? ".CR2" : ".jpg"),
                      "x");
    }

    // Starts an add batch and sends `signal` once its first rename is done.
    // Returns the exit status, or -signal when the signal ended it.
    int AddAndSignal(int signal) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_STATE_HOME", state.path().c_str(), 1);
            freopen((state / "out").c_str(), "w", stdout);
            freopen((state / "err").c_str(), "w", stderr);
            execl(QUILLOMATE_CLI, QUILLOMATE_CLI, "add", dir.path().c_str(), "--order", "name",
                  together ? "--together" : static_cast<char*>(nullptr),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(dir / "00001_f0.jpg") &&
               !std::filesystem::exists(dir / "0001_f0.jpg") &&
               !std::filesystem::exists(dir / "0001_f0.CR2") &&
               std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }

    int Cli(const std::vector<std::string>& args) {
        return testing::RunProgram(QUILLOMATE_CLI, args, state.path(), state / "out",
                                   state / "err");
    }

    const bool together = std::get<1>(GetParam());
    testing::TempFolder dir, state;
};

TEST_P(InterruptTest, AStoppedBatchSaysSoAndIsTakenBackWhole) {
    const int signal = std::get<0>(GetParam());
    int status = AddAndSignal(signal);
    int numbered = Numbered(dir.path());
    // On a loaded machine the batch may end before the signal comes: then
    // it is taken back and tried again.
    for (int tries = 1; numbered == kFiles && tries < 4; ++tries) {
        ASSERT_EQ(Cli({"undo", dir.path()}), 0);
        status = AddAndSignal(signal);
        numbered = Numbered(dir.path());
    }
    ASSERT_GT(numbered, 0);
    ASSERT_LT(numbered, kFiles) << "the batch ended before the signal: nothing was tested";
    if (signal == SIGKILL) {
        EXPECT_EQ(status, -SIGKILL);
    } else {
        // A stop waits for the shot's end.
        for (int shot = 0; together && shot < kFiles / 2; ++shot) {
            const std::string name = "f" + std::to_string(shot);
            EXPECT_EQ(std::filesystem::exists(dir / (name + ".jpg")),
                      std::filesystem::exists(dir / (name + ".CR2")))
                << "shot " << shot << " split";
        }
        EXPECT_EQ(status, 1);
        EXPECT_NE(ReadFile(state / "out")
                      .find("Cancelled: " + std::to_string(numbered) + " of " +
                            std::to_string(kFiles) + " files renamed."),
                  std::string::npos)
            << ReadFile(state / "out");
    }

    // A new batch on top is warned of the unsettled one (a killed batch's
    // journal is not closed; a stopped one's is).
    EXPECT_EQ(Cli({"add", dir.path(), "--dry-run"}), 0);
    EXPECT_EQ(ReadFile(state / "err").find("was interrupted") != std::string::npos,
              signal == SIGKILL);

    EXPECT_EQ(Cli({"undo", dir.path()}), 0) << ReadFile(state / "err");
    const std::string out = ReadFile(state / "out");
    EXPECT_NE(
        out.find(numbered == 1 ? std::string("1 file has its old name again.")
                               : std::to_string(numbered) + " files have their old names again."),
        std::string::npos)
        << out;
    EXPECT_EQ(out.find("interrupted") != std::string::npos, signal == SIGKILL) << out;
    EXPECT_EQ(Numbered(dir.path()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "f0.jpg"));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptTest,
                         ::testing::Combine(::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGKILL),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             const int signal = std::get<0>(info.param);
                             return std::string(signal == SIGINT    ? "CtrlC"
                                                : signal == SIGTERM ? "Term"
                                                : signal == SIGHUP  ? "HangUp"
                                                                    : "Kill") +
                                    (std::get<1>(info.param) ? "Shots" : "");
                         });

}  // namespace
}  // namespace quillomate
