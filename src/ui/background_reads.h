// Reads of a folder, or of its files' dates, on worker threads while the
// window goes on: at most one of them is current, and a new one makes the
// one before stop and never report.
#pragma once

#include <QObject>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/file_system.h"

namespace quillomate::ui {

class BackgroundReads : public QObject {
    Q_OBJECT
  public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;
    using Done = std::function<void(std::exception_ptr failure)>;

    explicit BackgroundReads(QObject* parent = nullptr);
    // Stops every worker and waits for it.
    ~BackgroundReads() override;

    // Runs `work` on a worker; once it has ended, `done` runs on this
    // object's thread with what it threw, unless it was stopped meanwhile.
    // The current read is stopped first.
    void Start(Work work, Done done);
    // Stops the current read: its `done` never runs.
    void Stop();
    bool Pending() const { return current_ != nullptr; }
    // Waits on this thread for the current read to end, and runs its `done`
    // now; nothing when none is under way.
    void Finish();

  private:
    struct Job;
    void Ended(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> current_;
    // Stopped ones too, until their workers have ended.
    std::vector<std::shared_ptr<Job>> running_;
};

// The window's collation, shared with its readers: the system's keeps
// buffers of its own, so keys are made for one caller at a time.
class SerializedCollation final : public Collation {
  public:
    explicit SerializedCollation(Collation& real) : real_(real) {}
    std::string SortKey(std::string_view name) override {
        const std::lock_guard lock(mutex_);
        return real_.SortKey(name);
    }
    std::string NaturalSortKey(std::string_view name) override {
        const std::lock_guard lock(mutex_);
        return real_.NaturalSortKey(name);
    }
    const std::uint8_t* ByteKeys(
        std::size_t count, const std::function<std::string_view(std::size_t)>& name) override {
        const std::lock_guard lock(mutex_);
        return real_.ByteKeys(count, name);
    }
    // Keeps no state: called for every character of every name, unlocked.
    char32_t FoldCase(char32_t c) override { return real_.FoldCase(c); }

  private:
    Collation& real_;
    std::mutex mutex_;
};

}  // namespace quillomate::ui
