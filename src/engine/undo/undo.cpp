#include "engine/undo/undo.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/journal/batch_journal.h"
#include "engine/journal/journal_history.h"
#include "engine/text/user_text.h"
#include "engine/undo/recovery.h"

namespace quillomate {

TakeBackReport UndoLastBatch(JournalStore& store, Directory& folder, const LineSink& errors,
                             StopFlag stop, const ProgressSink& progress) {
    std::optional<TakeBackReport> done;
    // Batches partly undone whose missing files are still not found: given
    // up once the undo goes on to an older batch.
    std::vector<std::string> passed;
    // A batch with files found under neither name does not block the
    // folder's history: it is marked so, and the next undo tries it first.
    const auto mark = [&](const std::string& name, const TakeBackReport& report,
                          std::string_view closing) {
        if (report.Complete())
            store.Append(name, std::string(closing) + "undone\n");
        else if (!report.stopped)
            store.Append(name, std::string(closing) + "partial\n");
    };
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (Retryable(look)) {
            const JournalRecord record = ReadJournal(store, name);
            if (!record.partial) return false;
            if (!record.damage.empty()) {
                passed.push_back(name);
                return false;
            }
            std::vector<std::string> lines;
            bool changed = false;
            const TakeBackReport report = TakeBack(
                store, folder, record.items, record.failed, record.started_ns,
                [&](const std::string& line) { lines.push_back(line); }, stop, progress, &changed);
            if (!changed && !report.stopped) {
                passed.push_back(name);
                return false;
            }
            for (const std::string& line : lines) errors(line);
            mark(name, report, "\n");
            done = report;
            return true;
        }
        if (look.settled && !Undoable(look)) return false;
        if (!look.settled && store.InUse(name))
            throw BatchNotStarted(
                Translate("Journal",
                          "A batch on this folder is running in another program: it can be undone "
                          "once it has ended."));
        JournalRecord record = ReadJournal(store, name);
        if (record.undone) return false;
        if (!record.damage.empty()) {
            // Settled here, or it would stay the folder's unsettled batch for
            // ever: the files its list still holds in full are taken back.
            const std::string closing = look.settled ? "\n" : "\nclosed\n";
            if (record.kind == BatchKind::kUndo || look.header.kind == BatchKind::kUndo) {
                if (!look.settled) store.Append(name, closing);
                return false;
            }
            errors(Fill(Translate("Journal",
                                  "The journal of a batch on this folder is damaged (%1): only "
                                  "the files it still lists in full were looked for."),
                        {record.damage}));
            if (!record.cut_short || record.items.empty()) {
                // Nothing it says can be trusted: this undo settles it, the
                // next goes on to the batch before.
                store.Append(name, closing + "undone\n");
                done = TakeBackReport{};
                done->interrupted = !look.settled;
                return true;
            }
            done = TakeBack(store, folder, record.items, record.failed, record.started_ns, errors,
                            stop, progress);
            done->interrupted = !look.settled;
            mark(name, *done, closing);
            return true;
        }
        if (!record.closed) {
            if (record.kind == BatchKind::kUndo) {
                // An undo cut short: what it moved back stays back, and the
                // batch it undid is still there to finish.
                store.Append(record.name, "\nclosed\n");
                return false;
            }
            done = SettleIn(store, &folder, record, true, errors, stop, progress);
            if (!done->Complete()) mark(record.name, *done, "\nclosed\n");
            return true;
        }
        done = TakeBack(store, folder, record.items, record.failed, record.started_ns, errors, stop,
                        progress);
        mark(record.name, *done, "\n");
        return true;
    });
    for (const std::string& name : passed) store.Append(name, "\nundone\n");
    Prune(store);
    if (!done)
        throw BatchNotStarted(Translate("Journal", "There is no batch to undo in this folder."));
    return *done;
}

}  // namespace quillomate
