#include "engine/undo/undo.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/journal/batch_journal.h"
#include "engine/journal/journal_history.h"
#include "engine/text/user_text.h"
#include "engine/undo/recovery.h"

namespace quillomate {
namespace {

// One undo on a folder, journal by journal from the newest: each step says
// whether the undo ends at this journal.
class FolderUndo {
  public:
    FolderUndo(JournalStore& store, Directory& folder, const LineSink& errors, StopFlag stop,
               const ProgressSink& progress)
        : store_(store), folder_(folder), errors_(errors), stop_(stop), progress_(progress) {}

    bool Visit(const std::string& name, const JournalLook& look) {
        if (Retryable(look)) return RetryMissingFiles(name);
        if (look.settled && !Undoable(look)) return false;
        if (!look.settled && store_.InUse(name))
            throw BatchNotStarted(
                Translate("Journal",
                          "A batch on this folder is running in another program: it can be undone "
                          "once it has ended."));
        const JournalRecord record = ReadJournal(store_, name);
        if (record.undone) return false;
        if (!record.damage.empty()) return SettleDamaged(record, look);
        if (!record.closed) return SettleInterrupted(record);
        done_ = TakeBackFiles(record, errors_);
        NoteTakenBack(record.name, *done_, false);
        return true;
    }

    // Batches partly undone whose missing files are still not found are given
    // up once the undo goes on to an older batch.
    void GiveUpPassed() {
        for (const std::string& name : passed_)
            store_.Append(name, LaterNotes({JournalState::kUndone}));
    }

    const std::optional<TakeBackReport>& done() const { return done_; }

  private:
    TakeBackReport TakeBackFiles(const JournalRecord& record, const LineSink& errors,
                                 bool* changed = nullptr) {
        return TakeBack(store_, folder_, record.items, record.failed, record.started_ns, errors,
                        stop_, progress_, changed);
    }

    // A batch with files found under neither name does not block the
    // folder's history: it is marked partial, and the next undo tries it
    // first. `closing` closes a batch that was not settled.
    void NoteTakenBack(const std::string& name, const TakeBackReport& report, bool closing) {
        if (!report.Complete() && report.stopped) return;
        const JournalState state =
            report.Complete() ? JournalState::kUndone : JournalState::kPartial;
        store_.Append(name,
                      closing ? LaterNotes({JournalState::kClosed, state}) : LaterNotes({state}));
    }

    // The files of a batch partly undone, tried once more: the undo ends
    // here when any of them is found.
    bool RetryMissingFiles(const std::string& name) {
        const JournalRecord record = ReadJournal(store_, name);
        if (!record.partial) return false;
        if (!record.damage.empty()) {
            passed_.push_back(name);
            return false;
        }
        std::vector<std::string> lines;
        bool changed = false;
        const TakeBackReport report = TakeBackFiles(
            record, [&](const std::string& line) { lines.push_back(line); }, &changed);
        if (!changed && !report.stopped) {
            passed_.push_back(name);
            return false;
        }
        for (const std::string& line : lines) errors_(line);
        NoteTakenBack(name, report, false);
        done_ = report;
        return true;
    }

    // Settled here, or it would stay the folder's unsettled batch for ever:
    // the files its list still holds in full are taken back.
    bool SettleDamaged(const JournalRecord& record, const JournalLook& look) {
        if (record.kind == BatchKind::kUndo || look.header.kind == BatchKind::kUndo) {
            if (!look.settled) store_.Append(record.name, LaterNotes({JournalState::kClosed}));
            return false;
        }
        errors_(Fill(Translate("Journal",
                               "The journal of a batch on this folder is damaged (%1): only "
                               "the files it still lists in full were looked for."),
                     {record.damage}));
        if (!record.cut_short || record.items.empty()) {
            // Nothing it says can be trusted: this undo settles it, the
            // next goes on to the batch before.
            store_.Append(record.name, look.settled ? LaterNotes({JournalState::kUndone})
                                                    : LaterNotes({JournalState::kClosed,
                                                                  JournalState::kUndone}));
            done_ = TakeBackReport{};
        } else {
            done_ = TakeBackFiles(record, errors_);
            NoteTakenBack(record.name, *done_, !look.settled);
        }
        done_->interrupted = !look.settled;
        return true;
    }

    // The folder's last batch was cut short: taken back first.
    bool SettleInterrupted(const JournalRecord& record) {
        if (record.kind == BatchKind::kUndo) {
            // An undo cut short: what it moved back stays back, and the
            // batch it undid is still there to finish.
            store_.Append(record.name, LaterNotes({JournalState::kClosed}));
            return false;
        }
        done_ = SettleIn(store_, &folder_, record, true, errors_, stop_, progress_);
        if (!done_->Complete()) NoteTakenBack(record.name, *done_, true);
        return true;
    }

    JournalStore& store_;
    Directory& folder_;
    const LineSink& errors_;
    StopFlag stop_;
    const ProgressSink& progress_;
    std::optional<TakeBackReport> done_;
    std::vector<std::string> passed_;
};

}  // namespace

TakeBackReport UndoLastBatch(JournalStore& store, Directory& folder, const LineSink& errors,
                             StopFlag stop, const ProgressSink& progress) {
    FolderUndo undo(store, folder, errors, stop, progress);
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        return undo.Visit(name, look);
    });
    undo.GiveUpPassed();
    Prune(store);
    if (!undo.done())
        throw BatchNotStarted(Translate("Journal", "There is no batch to undo in this folder."));
    return *undo.done();
}

}  // namespace quillomate
