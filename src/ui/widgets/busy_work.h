// Long work (a batch, an undo, a take-back) on a worker thread, while the
// windows keep painting, show how far it is and take only a cancel.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/journal/journal.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quillomate::ui {

// What the worker and the window share: written by the worker, read by the
// window's timer; the stop flag the other way round.
class WorkProgress {
  public:
    // `now_ms` is the work's clock, read when the first file is done.
    explicit WorkProgress(std::function<qint64()> now_ms = {}) : now_ms_(std::move(now_ms)) {}

    StopFlag Stop() const { return &stop_; }
    bool Stopped() const { return stop_.load(); }
    void Report(std::size_t done, std::size_t total) {
        total_.store(total);
        // The rate counts from the first file done: what went before it (a
        // look at every file, the journal written) renamed nothing.
        std::size_t none = 0;
        if (done > 0 && now_ms_ && first_done_.compare_exchange_strong(none, done))
            first_ms_.store(now_ms_());
        done_.store(done);
    }
    std::size_t Done() const { return done_.load(); }
    std::size_t Total() const { return total_.load(); }
    // Files done since the first one, and the milliseconds since, at `now_ms`;
    // {0, 0} before the first.
    std::pair<std::size_t, qint64> SinceFirstDone(qint64 now_ms) const {
        const qint64 since = first_ms_.load();
        if (since < 0) return {0, 0};
        return {done_.load() - first_done_.load(), now_ms - since};
    }

  private:
    friend class BusyWork;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
    std::function<qint64()> now_ms_;
    std::atomic<std::size_t> first_done_{0};
    std::atomic<qint64> first_ms_{-1};
};

// Done and total, a bar, the rate and the time left, and a Cancel button.
// Tests reach its widgets by objectName: progressLabel, progressBar,
// cancelWorkButton.
class ProgressStrip : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressStrip(QWidget* parent = nullptr);

    void Start();
    // The rate and the time left come from the `counted` files done in the
    // last `counted_ms`.
    void Show(std::size_t done, std::size_t total, std::size_t counted, qint64 counted_ms);
    // For work that cannot tell how far it is: `text` over a bar that moves
    // to and fro.
    void ShowActivity(const QString& text);
    void Stop();
    QPushButton* CancelButton() const { return cancel_button_; }

  signals:
    void Started();
    void Stopped();

  private:
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
};

// Which widgets a piece of work disables, and where it shows its progress.
struct WorkScene {
    std::vector<QWidget*> disabled;
    std::vector<ProgressStrip*> strips;
};

class BusyWork : public QObject {
    Q_OBJECT
  public:
    explicit BusyWork(QObject* parent = nullptr);
    ~BusyWork() override;

    // Runs `work` on a worker thread and returns once it has ended, the
    // events of the window thread handled meanwhile; rethrows what it threw.
    // Meanwhile the scene's widgets are disabled and every key and click
    // anywhere is dropped, except on a strip's Cancel button and Escape,
    // which set the stop flag. After about a third of a second the strips
    // show the progress and the busy cursor shows.
    void Run(const WorkScene& scene, const std::function<void(WorkProgress&)>& work);
    bool Running() const { return running_; }
    // Whether the running work was asked to stop; safe from any thread
    // while the work runs.
    bool StopRequested() const { return progress_ != nullptr && progress_->Stopped(); }
    // Sets the stop flag: the work ends after the rename in progress.
    void Cancel();
    // Cancels and waits for the worker to end, without returning to the
    // event loop (the window is closing).
    void CancelAndWait();
    // The clock the rate is measured on, in milliseconds; a steady clock
    // unless a test gives its own.
    void SetClock(std::function<qint64()> now_ms) { now_ms_ = std::move(now_ms); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowProgress();
    void ShowOnStrips();
    bool OnCancelButton(QObject* watched) const;

    bool running_ = false;
    WorkProgress* progress_ = nullptr;
    std::thread worker_;
    WorkScene scene_;
    QElapsedTimer clock_;
    std::function<qint64()> now_ms_;
    QTimer* show_timer_ = nullptr;
    QTimer* poll_timer_ = nullptr;
    bool shown_ = false;
};

}  // namespace quillomate::ui
