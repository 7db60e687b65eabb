/*
 * Runs a piece of work on a worker thread while the window thread waits in a nested event loop.
 * Run disables the scene's widgets, filters the application's input and starts the thread; the
 * worker reports into a WorkProgress on Run's stack, and timers on the window thread copy its
 * figures to the strips. Cancelling only sets a flag, which the work has to look at itself. Run
 * joins the worker before it puts the windows back and rethrows a failure.
 */
#include "ui/widgets/busy_work.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "ui/design.h"

namespace quillomate::ui {
namespace {

// Work quicker than this shows nothing but its captions: a flash of a bar
// would only distract.
constexpr int kShowAfterMs = 333;
constexpr int kPollMs = 100;

// Gives at most two units and cuts the rest: 59 is "59 s", 125 is "2 min 5 s", 3725 is "1 h 2
// min".
QString Duration(qint64 seconds) {
    if (seconds < 60)
        return QCoreApplication::translate("quillomate::ui::ProgressStrip", "%1 s").arg(seconds);
    if (seconds < 3600)
        return QCoreApplication::translate("quillomate::ui::ProgressStrip", "%1 min %2 s")
            .arg(seconds / 60)
            .arg(seconds % 60);
    return QCoreApplication::translate("quillomate::ui::ProgressStrip", "%1 h %2 min")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60);
}

}  // namespace

ProgressStrip::ProgressStrip(QWidget* parent) : QWidget(parent) {
    label_ = Named(new QLabel(this), "progressLabel");
    // The label shows characters such as "<" in a caller's text as they are, not as markup.
    label_->setTextFormat(Qt::PlainText);
    bar_ = Named(new QProgressBar(this), "progressBar");
    bar_->setTextVisible(false);
    bar_->setFixedHeight(16);
    cancel_button_ = Named(new QPushButton(tr("Cancel"), this), "cancelWorkButton");
    // Never the focus: a Space typed while the work runs must not cancel it;
    // Escape does, from anywhere.
    cancel_button_->setFocusPolicy(Qt::NoFocus);
    cancel_button_->setToolTip(tr("Stop after the file being renamed (Escape)"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setVerticalSpacing(2);
    layout->addWidget(label_, 0, 0, 1, 2);
    layout->addWidget(bar_, 1, 0);
    layout->addWidget(cancel_button_, 1, 1);
    layout->setColumnStretch(0, 1);
    hide();
}

void ProgressStrip::Start() {
    // Cancel leaves the button disabled, so each new start enables it again.
    cancel_button_->setEnabled(true);
    show();
    emit Started();
}

void ProgressStrip::Show(std::size_t done, std::size_t total, std::size_t counted,
                         qint64 counted_ms) {
    const QLocale locale;
    // The plural form follows the count of files, which a count beyond an
    // int's reach keeps at its largest.
    const int plural = static_cast<int>(std::min<std::size_t>(total, INT_MAX));
    QString text = total > 0 ? tr("%1 of %2 files", nullptr, plural)
                                   .arg(locale.toString(static_cast<qulonglong>(done)),
                                        locale.toString(static_cast<qulonglong>(total)))
                             : tr("Looking at the files...");
    if (counted > 0 && counted_ms > 0) {
        // 30 files in 2000 ms make 15 a second; with 120 of 420 done, the 300 left take about 20
        // s. The test above keeps both divisions from a zero.
        const double rate = static_cast<double>(counted) * 1000.0 / static_cast<double>(counted_ms);
        text += tr(", %1 a second").arg(locale.toString(rate, 'f', 0));
        if (total > done)
            text += tr(", about %1 left")
                        .arg(Duration(
                            static_cast<qint64>(static_cast<double>(total - done) / rate + 0.5)));
    }
    label_->setText(text);
    if (total == 0) {
        bar_->setRange(0, 0);  // moving to and fro: how long is not known yet
        return;
    }
    // The bar's range is an int: the shares of a thousand hold any count.
    bar_->setRange(0, 1000);
    // 120 of 420 gives 285. The total is not 0 here, as that case has returned above.
    bar_->setValue(
        static_cast<int>(static_cast<double>(done) * 1000.0 / static_cast<double>(total)));
}

void ProgressStrip::ShowActivity(const QString& text) {
    label_->setText(text);
    bar_->setRange(0, 0);
}

void ProgressStrip::Stop() {
    hide();
    label_->clear();
    bar_->reset();
    emit Stopped();
}

BusyWork::BusyWork(QObject* parent) : QObject(parent) {
    show_timer_ = new QTimer(this);
    show_timer_->setSingleShot(true);
    show_timer_->setInterval(kShowAfterMs);
    connect(show_timer_, &QTimer::timeout, this, &BusyWork::ShowProgress);
    poll_timer_ = new QTimer(this);
    poll_timer_->setInterval(kPollMs);
    // The poll timer repeats, but only ShowProgress starts it, so short work never updates a
    // strip.
    connect(poll_timer_, &QTimer::timeout, this, &BusyWork::ShowOnStrips);
}

void BusyWork::ShowOnStrips() {
    const auto [counted, counted_ms] = progress_->SinceFirstDone(now_ms_());
    for (ProgressStrip* strip : scene_.strips)
        strip->Show(progress_->Done(), progress_->Total(), counted, counted_ms);
}

BusyWork::~BusyWork() { CancelAndWait(); }

void BusyWork::Run(const WorkScene& scene, const std::function<void(WorkProgress&)>& work) {
    // The nested event loop can lead back here while work runs; such a call returns without
    // running its own work.
    if (running_) return;
    if (!now_ms_) now_ms_ = [this] { return clock_.elapsed(); };
    WorkProgress progress(now_ms_);
    std::exception_ptr failure;
    std::atomic<bool> ended{false};

    // Disabling a focused widget moves the focus on; it comes back after.
    std::vector<std::pair<QPointer<QWidget>, QPointer<QWidget>>> focus;
    // Events handled during the work may delete a widget; its QPointer is then null and is skipped
    // at the end.
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* widget : scene.disabled) {
        QWidget* window = widget->window();
        const bool known = std::any_of(focus.begin(), focus.end(),
                                       [&](const auto& pair) { return pair.first == window; });
        // Noted once for each window, before its first widget is disabled, as the focus may have
        // moved after that.
        if (!known) focus.emplace_back(window, window->focusWidget());
        // One the program disabled itself stays so.
        if (widget->testAttribute(Qt::WA_ForceDisabled)) continue;
        widget->setEnabled(false);
        disabled.emplace_back(widget);
    }
    // Kept so that they can be cut at the end; otherwise each run on the same strip would add one
    // more connection.
    std::vector<QMetaObject::Connection> cancels;
    for (ProgressStrip* strip : scene.strips)
        cancels.push_back(
            connect(strip->CancelButton(), &QPushButton::clicked, this, &BusyWork::Cancel));
    scene_ = scene;
    progress_ = &progress;
    running_ = true;
    shown_ = false;
    qApp->installEventFilter(this);
    clock_.start();
    show_timer_->start();

    QEventLoop loop;
    // The thread uses Run's locals by reference, so Run must not leave before the join.
    worker_ = std::thread([&] {
        try {
            work(progress);
        } catch (...) {
            // An exception that left the thread's function would end the program, so it is carried
            // over to the calling thread.
            failure = std::current_exception();
        }
        // Set before the quit, so that a loop ended by it does not look like one left early. The
        // quit is queued: if the work ends before exec() starts, it waits in the event queue
        // instead of being lost.
        ended = true;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    // Left early only when the program is ending: the work stops first.
    if (!ended) progress.stop_ = true;
    // CancelAndWait may have joined the thread already, from an event handled in the loop.
    if (worker_.joinable()) worker_.join();

    // Both timers' handlers use progress_, so they stop before it is cleared.
    show_timer_->stop();
    poll_timer_->stop();
    qApp->removeEventFilter(this);
    // Short work has set no override cursor, and restoring one here would take away somebody
    // else's.
    if (shown_) {
        for (ProgressStrip* strip : scene_.strips) strip->Stop();
        QGuiApplication::restoreOverrideCursor();
    }
    for (const QMetaObject::Connection& cancel : cancels) disconnect(cancel);
    running_ = false;
    progress_ = nullptr;
    scene_ = {};
    // Enabled before the focus is given back, because a disabled widget is passed over there.
    for (const QPointer<QWidget>& widget : disabled)
        if (widget) widget->setEnabled(true);
    for (const auto& [window, widget] : focus)
        if (window && widget && widget->isEnabled()) widget->setFocus(Qt::OtherFocusReason);
    // Comes last, so that the windows are usable again when the caller handles the failure.
    if (failure) std::rethrow_exception(failure);
}

// Does nothing when no work runs. The disabled button shows that the request was taken while the
// work is still ending.
void BusyWork::Cancel() {
    if (progress_ == nullptr) return;
    progress_->stop_ = true;
    for (ProgressStrip* strip : scene_.strips) strip->CancelButton()->setEnabled(false);
}

// Blocks the window thread until the work ends; the widgets are put back by Run once control
// returns to it.
void BusyWork::CancelAndWait() {
    Cancel();
    if (worker_.joinable()) worker_.join();
}

void BusyWork::ShowProgress() {
    shown_ = true;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    for (ProgressStrip* strip : scene_.strips) {
        strip->Start();
        // Start has enabled the button, but Escape may have cancelled the work before the strips
        // appeared.
        strip->CancelButton()->setEnabled(!progress_->Stopped());
    }
    // Fills the strips at once rather than after the first poll interval.
    ShowOnStrips();
    poll_timer_->start();
}

bool BusyWork::OnCancelButton(QObject* watched) const {
    return std::any_of(scene_.strips.begin(), scene_.strips.end(),
                       [&](ProgressStrip* strip) { return watched == strip->CancelButton(); });
}

// True drops the event before its widget sees it; types not listed, such as paints and timers,
// pass, so the windows stay alive.
bool BusyWork::eventFilter(QObject* watched, QEvent* event) {
    // The windows themselves hand input on to their widgets: only the
    // widgets' input is looked at.
    if (!running_ || !watched->isWidgetType()) return false;
    switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                // One stroke of Escape can arrive as a shortcut override, a press and a release;
                // only the press cancels, and all three are dropped.
                if (event->type() == QEvent::KeyPress) Cancel();
            } else if (OnCancelButton(watched)) {
                return false;
            }
            // Taken as the widget's own key, so that no shortcut fires
            // either; the key press itself is then dropped here.
            if (event->type() == QEvent::ShortcutOverride) event->accept();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return !OnCancelButton(watched);
        default:
            return false;
    }
}

}  // namespace quillomate::ui
