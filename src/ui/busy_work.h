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
#include <vector>

#include "engine/journal.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace quillomate::ui {

// What the worker and the window share: written by the worker, read by the
// window's timer; the stop flag the other way round.
class WorkProgress {
  public:
    StopFlag Stop() const { return &stop_; }
    bool Stopped() const { return stop_.load(); }
    void Report(std::size_t done, std::size_t total) {
        total_.store(total);
        done_.store(done);
    }
    std::size_t Done() const { return done_.load(); }
    std::size_t Total() const { return total_.load(); }

  private:
    friend class BusyWork;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> done_{0};
    std::atomic<std::size_t> total_{0};
};

// Done and total, a bar, the rate and the time left, and a Cancel button.
// Tests reach its widgets by objectName: progressLabel, progressBar,
// cancelWorkButton.
class ProgressStrip : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressStrip(QWidget* parent = nullptr);

    void Start();
    void Show(std::size_t done, std::size_t total, qint64 elapsed_ms);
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowProgress();
    bool OnCancelButton(QObject* watched) const;

    bool running_ = false;
    WorkProgress* progress_ = nullptr;
    std::thread worker_;
    WorkScene scene_;
    QElapsedTimer clock_;
    QTimer* show_timer_ = nullptr;
    QTimer* poll_timer_ = nullptr;
    bool shown_ = false;
};

}  // namespace quillomate::ui
