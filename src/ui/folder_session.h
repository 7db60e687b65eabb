// The folder the main window shows, without the window: its listing, read
// off the window's thread, the options last asked for, and the plan made of
// the two, also off that thread. The windows show it and batch from it.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/batch/batch_run.h"
#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "engine/order/arrangement_store.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "settings/settings_store.h"
#include "ui/background_reads.h"

namespace quillomate::ui {

class FolderSession : public QObject {
    Q_OBJECT
  public:
    FolderSession(FileSystem& fs, Collation& collation, JournalStore* journals,
                  QObject* parent = nullptr);
    // Stops every worker and waits for it: they use the file system and the
    // collation, which may go right after.
    ~FolderSession() override;

    enum class ReadKind {
        kFolder,  // the selected folder, or the one held, afresh
        kRoot,    // a typed folder, with its subfolders for the tree
        kOrder,   // what the order needs of the listing's files
    };
    struct ReadRequest {
        ReadKind kind = ReadKind::kFolder;
        std::string path;
        std::string pattern;
        // Each shot's files listed together (Listing::SetShotsTogether).
        bool together = false;
        std::optional<Order> order;  // none where no order is chosen
        QString root_text;           // kRoot: as typed
        bool copy_path = false;      // kRoot: the path box shows the folder after
        // The plan is made on the worker too, for the options as they were
        // when the read began; it is taken if they still are.
        std::optional<BatchOptions> options;
    };

    // Starts a read; one under way is stopped first and never reports. A
    // folder read lets the last read's names and plan go at once, so that a
    // big folder is never held twice. ReadBegan comes when no read was under
    // way; ReadEnded, or ReadFailed, once it has ended.
    void StartRead(ReadRequest request);
    // The read under way, stopped; it never reports. A stopped typed folder
    // puts the process's directory back.
    void StopRead();
    bool ReadPending() const { return reads_->Pending(); }
    // Waits on this thread for the read under way, which reports now.
    void FinishRead() { reads_->Finish(); }
    const std::optional<ReadRequest>& PendingRead() const { return pending_; }

    // What the last read that ended found; null while a folder read is under
    // way, or once one was stopped: nothing is read then.
    Listing* FileListing() const { return listing_.get(); }
    // The folder and pattern text the last folder read was asked for.
    const std::string& ListingPath() const { return listing_path_; }
    const std::string& ReadPattern() const { return read_pattern_; }
    // Whether that read kept each shot's files together.
    bool ReadTogether() const { return read_together_; }
    // Every entry of the last read; empty when nothing is read.
    const FolderEntries& ReadEntries() const;

    // What the session must read before it can plan for the options the
    // window shows (`pattern`, `together`, `order`): `start`, a read to start
    // (the folder read again for another pattern or shots, one under way
    // started again with them, or what the order needs of the files);
    // `stop`, a read under way for an order no longer chosen; `wait`, a read
    // under way that already reads what they need. None of them: the plan
    // can be asked for.
    struct ReadNeed {
        std::optional<ReadRequest> start;
        bool stop = false;
        bool wait = false;
    };
    ReadNeed NeedFor(const std::string& pattern, bool together, std::optional<Order> order) const;
    // The order to show again once a read of what the order needs was
    // stopped: the one shown before, or one that needs no look at the files.
    Order OrderWithoutRead() const;

    // Whether the listing holds what `order` needs, so that its plan is made
    // without a look at the files.
    static bool HasOrderData(Listing& listing, std::optional<Order> order);
    // What `order` needs of the files besides their names, read into `listing`.
    static void ReadOrderData(Listing& listing, std::optional<Order> order);

    // The plan for `options` (none: nothing is numbered) of the listing
    // held, made again: true when it is current at once (none, or the one a
    // read made); otherwise it is made off the window's thread and
    // PlanChanged tells when it is. Asked again before it came, only the
    // last options are planned.
    bool RequestPlan(const std::optional<BatchOptions>& options);
    bool Planning() const { return plans_->Pending(); }
    // Waits for the plan asked for, on this thread: for a batch asked for
    // before it came.
    void FinishPlan();
    // The plan shown; never null. Empty while a folder is being read.
    const std::shared_ptr<const Plan>& CurrentPlan() const { return plan_; }
    // The options the current plan was made for; none without an order.
    const std::optional<BatchOptions>& PlanOptions() const { return plan_options_; }
    // The collation the session's readers share: the tree's keys are made
    // through it too, one caller at a time.
    Collation& SharedCollation() { return collation_; }

    // The user's own arrangement of the folder held, kept per folder while
    // the program runs and stored beside the journals for the next start
    // (ArrangementStore); the first ask takes the stored one, else the
    // order the plan shows then. Null while nothing is read.
    std::shared_ptr<const std::vector<std::string>> Arrangement();
    // The names of the folder held in the user's order from now on; stored
    // off the window's thread.
    void Arrange(std::vector<std::string> names);

    // The shown folder read again for a batch that plans from its names (a
    // renumber, a removal of the mask's numbers), or whose files changed
    // since the read. Made on the window's thread, run on the batch's
    // worker: the shown folder, pattern and order as they are when it is
    // made.
    FolderReader ShownFolderReader();
    // The plan shown and the entries of the read it was made of.
    ShownPlan Shown() const;
    JournalStore* Journals() const { return journals_; }
    // True when the folder held has a batch to undo.
    bool HasUndoableBatch() const;

    // The options as stored per user, in the texts the boxes show.
    struct StoredOptions {
        QString pattern = QStringLiteral("*.jpg");
        QString mask = QStringLiteral("0000_");
        int order = 0;  // the Order box's index; OrderAt tells whether it is one
        std::int32_t start = 1;
        bool invert = false;
        bool replace = false;
        bool together = false;
    };
    // Each value read in turn; one that cannot be read raises, and leaves
    // the ones after it as they were.
    static void LoadOptions(SettingsStore& store, const QString& section, StoredOptions& options);
    static std::vector<std::pair<QString, QString>> OptionSettings(const StoredOptions& options);

  signals:
    void ReadBegan();
    // `subfolders`: for a typed folder, its first level; nullopt when it
    // could not be read (the listing then stays as it was).
    void ReadEnded(const ReadRequest& request,
                   const std::optional<std::vector<std::string>>& subfolders);
    // Nothing of the read is kept; the folder stays unread.
    void ReadFailed(std::exception_ptr failure);
    void PlanChanged();
    // Around a plan's sort of a listing by date: true as it starts, false
    // once it has ended or was let go.
    void SortingByDate(bool started);
    void PlanFailed(std::exception_ptr failure);

  private:
    void Ended(const ReadRequest& request, std::shared_ptr<Listing> read,
               std::optional<std::vector<std::string>> subfolders, std::shared_ptr<Plan> plan);
    void StartPlan();
    bool SameListing(const std::weak_ptr<Listing>& listing) const;
    void StopPlan();
    void EndSortNotice();
    void Show(std::shared_ptr<const Plan> plan, std::optional<BatchOptions> options);
    // Lets the plan go, with its names, table and identities.
    void ReleasePlan();

    FileSystem& fs_;
    SerializedCollation collation_;
    JournalStore* journals_;
    std::shared_ptr<Listing> listing_;
    std::string listing_path_;
    std::string read_pattern_;
    bool read_together_ = false;
    BackgroundReads* reads_ = nullptr;
    std::optional<ReadRequest> pending_;
    // The plan a read made on its worker, until it is asked for.
    struct ReadyPlan {
        std::shared_ptr<const Plan> plan;
        std::weak_ptr<Listing> listing;  // of which it was made
        BatchOptions options;
    };
    std::optional<ReadyPlan> ready_plan_;
    BackgroundReads* plans_ = nullptr;
    // The options the last request asked for, and the listing they were for.
    std::optional<BatchOptions> wanted_;
    std::shared_ptr<const Plan> plan_;
    std::weak_ptr<Listing> plan_listing_;
    std::optional<BatchOptions> plan_options_;
    bool sorting_by_date_ = false;
    // By the folder's path as the listing reports it.
    std::map<std::string, std::shared_ptr<const std::vector<std::string>>> arranged_;
    std::unique_ptr<ArrangementStore> stored_arrangements_;
};

}  // namespace quillomate::ui
