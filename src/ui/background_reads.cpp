/*
 * Runs each read on its own thread and reports its end through a queued call to this object's
 * thread, where the job is joined and removed. Only the newest read is current; Start and Stop
 * flag the older one without waiting, and its `done` is not called.
 */
#include "ui/background_reads.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace quillomate::ui {

struct BackgroundReads::Job {
    std::atomic<bool> stop{false};
    std::thread worker;
    Done done;
    std::exception_ptr failure;
};

BackgroundReads::BackgroundReads(QObject* parent) : QObject(parent) {}

// All jobs are flagged before the first join, so they wind down together. The joins keep this
// object alive for workers that still post to it.
BackgroundReads::~BackgroundReads() {
    for (const auto& job : running_) job->stop = true;
    for (const auto& job : running_)
        if (job->worker.joinable()) job->worker.join();
}

void BackgroundReads::Start(Work work, Done done) {
    Stop();
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    running_.push_back(job);
    current_ = job;
    job->worker = std::thread([this, job, work = std::move(work)] {
        try {
            work(job->stop);
        } catch (...) {
            job->failure = std::current_exception();
        }
        QMetaObject::invokeMethod(
            this, [this, job] { Ended(job); }, Qt::QueuedConnection);
    });
}

void BackgroundReads::Stop() {
    if (!current_) return;
    current_->stop = true;
    current_.reset();
}

void BackgroundReads::Finish() {
    if (!current_) return;
    const std::shared_ptr<Job> job = current_;
    if (job->worker.joinable()) job->worker.join();
    // Its queued report then finds it ended.
    Ended(job);
}

void BackgroundReads::Ended(const std::shared_ptr<Job>& job) {
    if (job->worker.joinable()) job->worker.join();
    running_.erase(std::remove(running_.begin(), running_.end(), job), running_.end());
    // Also true for the queued report of a job that Finish has already ended, so `done` runs once
    // at most.
    if (job != current_) return;
    current_.reset();
    // Last: it may start the next read.
    const Done done = std::move(job->done);
    done(job->failure);
}

}  // namespace quillomate::ui
