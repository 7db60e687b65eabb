// What the window tests share: a recorder in place of every message box,
// temporary folders, and the three windows built on them.
#pragma once

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/file_system.h"
#include "support/fake_file_system.h"
#include "ui/error_list_window.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/remove_dialog.h"

namespace quillomate::testing {

// A widget, action or timer of a window by its objectName: the one way tests
// reach into the windows.
template <typename T>
T* Find(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("%s has no %s", qPrintable(window.objectName()), name);
    return found;
}

// The real file system, but for folders it refuses: ones that cannot be
// entered (as mode 000 or 111 stops a user, though not root), and ones whose
// listing fails part way.
class RefusingFileSystem final : public FileSystem {
    class FailingRead final : public ForwardingDirectory {
      public:
        using ForwardingDirectory::ForwardingDirectory;
        bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>&) override {
            return false;
        }
    };

  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        if (refuse_enter.count(path) != 0) return nullptr;
        auto folder = real->Enter(path);
        if (folder && refuse_read.count(folder->Path()) != 0)
            return std::make_shared<FailingRead>(std::move(folder));
        return folder;
    }
    std::string CurrentDirectory() override { return real->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real->DirectoryExists(path); }
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        if (refuse_enter.count(path) != 0 || refuse_read.count(path) != 0) return std::nullopt;
        return real->Subfolders(path);
    }
    std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    std::set<std::string> refuse_enter;
    std::set<std::string> refuse_read;
};

// Where a worker's call waits while a test holds it shut, to show that the
// work runs off the window's thread: the window goes on meanwhile. A call
// waits at most kLongest, so that work wrongly done on the window's thread
// makes the test fail instead of hang.
class Gate {
  public:
    static constexpr auto kLongest = std::chrono::seconds(5);
    void Shut();
    void Open();
    // What the held call does first.
    void Pass();
    // How many calls wait at the gate now.
    int Waiting() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable opened_;
    bool shut_ = false;
    int waiting_ = 0;
};

// The real file system, but for calls a test can hold at gates: the read of
// one folder's subfolders, and the start of every plan of a folder entered
// (the look at whether the file system ignores case, which a plan takes
// first).
class HeldFileSystem final : public FileSystem {
    class HeldPlans final : public ForwardingDirectory {
      public:
        HeldPlans(std::shared_ptr<Directory> real, Gate& gate)
            : ForwardingDirectory(std::move(real)), gate_(gate) {}
        bool IgnoresCase() const override {
            gate_.Pass();
            return ForwardingDirectory::IgnoresCase();
        }

      private:
        Gate& gate_;
    };

  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        auto folder = real_->Enter(path);
        if (!folder) return folder;
        return std::make_shared<HeldPlans>(std::move(folder), plans);
    }
    std::string CurrentDirectory() override { return real_->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real_->DirectoryExists(path); }
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override;

    // The folder whose subfolders' read waits at `subfolders`.
    void HoldSubfoldersOf(const std::string& path);
    // How often the subfolders of `path` were read.
    int SubfolderReads(const std::string& path) const;
    Gate subfolders;
    Gate plans;

  private:
    std::unique_ptr<FileSystem> real_ = MakeSystemFileSystem();
    mutable std::mutex mutex_;
    std::string held_;
    std::map<std::string, int> reads_;
};

class RecordingPrompter final : public ui::Prompter {
  public:
    RecordingPrompter() { ui::SetPrompter(this); }
    ~RecordingPrompter() override { ui::SetPrompter(nullptr); }

    void ShowMessage(QWidget*, const QString& text) override { messages << text; }
    void ShowError(QWidget*, const QString& text) override { errors << text; }
    void Beep() override { ++beeps; }
    std::optional<QString> AskSaveFileName(QWidget*, const QString& proposed) override {
        proposals << proposed;
        if (save_answers.empty()) return std::nullopt;
        auto answer = save_answers.front();
        save_answers.pop_front();
        return answer;
    }
    bool AskYesNo(QWidget*, const QString& text) override {
        questions << text;
        if (yes_no_answers.empty()) return false;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }
    void Reset() {
        messages.clear();
        errors.clear();
        questions.clear();
        beeps = 0;
    }

    QStringList messages;
    QStringList errors;
    int beeps = 0;
    QStringList proposals;
    std::deque<std::optional<QString>> save_answers;
    QStringList questions;
    std::deque<bool> yes_no_answers;
};

// Creates empty files; `stamp` is seconds since 2024-01-01 00:00 UTC.
void Touch(const QString& path, qint64 stamp = 0);
QStringList FilesIn(const QString& folder);
QString ReadAll(const QString& file);

// Runs the event loop until `window` has no read under way: reads of
// folders and dates, and the tree's rows, run off the window's thread.
void WaitForReads(const ui::MainWindow& window);

// A temporary home with a desktop folder, the settings redirected into it;
// on Windows, where they are in the registry, that key emptied before and
// after.
class Sandbox {
  public:
    static constexpr const char* kRegistryKey = "HKEY_CURRENT_USER\\Software\\Quillomate";

    Sandbox();
    ~Sandbox();
    QString Path(const QString& relative = {}) const;
    QString MakeFolder(const QString& relative) const;
    QString ConfigFile() const;

  private:
    static void ClearRegistryKey();

    QTemporaryDir dir_;
};

// The three windows as the program creates them.
class Windows {
  public:
    explicit Windows(const Sandbox& sandbox, FileSystem* fs = nullptr);
    ~Windows();

    ui::MainWindow& main() { return *main_window_; }
    ui::ErrorListWindow& errors() { return *error_list_; }
    ui::RemoveDialog& removeDialog() { return *remove_dialog_; }
    QStringList ListNames() const;
    // Selects the folder in the tree as a left click does.
    void ClickFolder(const QString& label);

  private:
    std::unique_ptr<FileSystem> own_fs_;
    std::unique_ptr<JournalStore> journals_;
    std::unique_ptr<Collation> collation_;
    std::unique_ptr<ui::MainWindow> main_window_;
    std::unique_ptr<ui::ErrorListWindow> error_list_;
    std::unique_ptr<ui::RemoveDialog> remove_dialog_;
};

// The state every window test starts from: a fresh sandbox and recorder,
// and the windows once a test opens them.
class WindowFixture : public QObject {
  protected:
    void SetUpFixture() {
        sandbox = std::make_unique<Sandbox>();
        prompts = std::make_unique<RecordingPrompter>();
    }
    void TearDownFixture() {
        windows.reset();
        prompts.reset();
        sandbox.reset();
    }
    ui::MainWindow& mainWindow() { return windows->main(); }

    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<RecordingPrompter> prompts;
    std::unique_ptr<Windows> windows;
};

}  // namespace quillomate::testing
