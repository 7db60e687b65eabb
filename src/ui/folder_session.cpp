/*
 * Keeps the open folder's listing and the numbering plan shown for it, and makes both on worker
 * threads. NeedFor tells which read the chosen options call for, StartRead fills a listing of its
 * own on a worker, and Ended puts it in place on the session's thread before ReadEnded goes out.
 * RequestPlan then shows a plan that came with the read or has one made, and Show publishes it
 * through PlanChanged. The members change only on the session's thread; workers get copies and
 * shared pointers.
 */
#include "ui/folder_session.h"

#include <algorithm>

#include "engine/batch/folder_lock.h"
#include "engine/batch/refresh.h"
#include "engine/journal/journal.h"

namespace quillomate::ui {

FolderSession::FolderSession(FileSystem& fs, Collation& collation, JournalStore* journals,
                             QObject* parent)
    : QObject(parent),
      fs_(fs),
      collation_(collation),
      journals_(journals),
      plan_(std::make_shared<const Plan>()),
      stored_arrangements_(std::make_unique<ArrangementStore>(
          journals != nullptr ? journals->FilesBeside("orders") : nullptr)) {
    // Separate objects, because starting a job stops the current one of the same object: a read of
    // an order's data leaves a plan under way running.
    reads_ = new BackgroundReads(this);
    plans_ = new BackgroundReads(this);
}

FolderSession::~FolderSession() {
    // Deleting these waits for their workers. Left to QObject, which deletes its children in its
    // own destructor, that would happen only after the session's members are gone.
    delete reads_;
    reads_ = nullptr;
    delete plans_;
    plans_ = nullptr;
}

const FolderEntries& FolderSession::ReadEntries() const {
    // The method returns a reference, so the empty result must outlive the call.
    static const FolderEntries kNone;
    return listing_ ? *listing_->Entries() : kNone;
}

// Only decides and changes nothing. `start` holds a read to begin, `wait` says that the plan has
// to wait for a read, and `stop` says that the pending read is no longer wanted.
FolderSession::ReadNeed FolderSession::NeedFor(const std::string& pattern, bool together,
                                               std::optional<Order> order) const {
    ReadNeed need;
    const std::optional<ReadRequest>& pending = pending_;
    if (pending && pending->kind != ReadKind::kOrder) {
        // The folder is being read: the plan comes when it has been, and a
        // read for another pattern, or shots, starts again with these.
        need.wait = true;
        if (pending->pattern != pattern || pending->together != together) {
            need.start = *pending;
            need.start->pattern = pattern;
        }
        return need;
    }
    if (pattern != read_pattern_ || together != read_together_) {
        need.start = ReadRequest();
        need.start->path = listing_path_;
        need.start->pattern = pattern;
        need.start->order = order;
        return need;
    }
    if (listing_ && !HasOrderData(*listing_, order)) {
        need.wait = true;
        // A pending read for this very order is left to go on; one for another order is replaced.
        if (!pending || pending->order != order) {
            need.start = ReadRequest();
            need.start->kind = ReadKind::kOrder;
            need.start->path = listing_path_;
            need.start->pattern = pattern;
            need.start->order = order;
        }
        return need;
    }
    // Only an order read can still be pending here, and the listing already has what the order
    // needs. This happens when the user picks the date order and goes back to the alphabetical one
    // before the dates are read.
    need.stop = pending.has_value();
    return need;
}

// Falls back to the alphabetical order, for which HasOrderData is true with any listing.
Order FolderSession::OrderWithoutRead() const {
    const std::optional<BatchOptions>& shown = plan_options_;
    return listing_ && shown && HasOrderData(*listing_, shown->order) ? shown->order
                                                                      : Order::kAlphabetical;
}

// Mirrors ReadOrderData: a case that reads something there must be tested here, or a plan would
// start without its data. No order counts as alphabetical, and a listing without names needs
// nothing.
bool FolderSession::HasOrderData(Listing& listing, std::optional<Order> order) {
    if (listing.Names().empty()) return true;
    switch (order.value_or(Order::kAlphabetical)) {
        case Order::kDate:
            return listing.HasDateKeys();
        case Order::kDateTaken:
            return listing.HasTakenTimes();
        case Order::kNumbersByValue:
            return listing.HasNaturalOrder();
        case Order::kAlphabetical:
        case Order::kOwn:
            break;
    }
    return true;
}

void FolderSession::ReadOrderData(Listing& listing, std::optional<Order> order) {
    // Plans are made from a listing that several threads read at once: all
    // the order needs is in it before, and nothing is added while they read.
    switch (order.value_or(Order::kAlphabetical)) {
        case Order::kDate:
            // Called for what it leaves in the listing; the result itself is not used. The same
            // goes for the other calls here.
            listing.DateKeys();
            break;
        case Order::kDateTaken:
            listing.TakenTimes();
            break;
        case Order::kNumbersByValue:
            listing.NaturalOrder();
            break;
        case Order::kAlphabetical:
        case Order::kOwn:
            break;
    }
    // The shots' orders by name are made on first use too: made here, before
    // any plan reads them.
    if (listing.ShotsTogether()) {
        listing.ShotNameOrder();
        if (order == Order::kNumbersByValue) listing.ShotNaturalOrder();
    }
}

void FolderSession::StartRead(ReadRequest request) {
    reads_->Stop();
    // Stopping the worker leaves pending_ set, so a read that replaces another does not emit
    // ReadBegan a second time.
    const bool was_reading = pending_.has_value();
    // A folder read drops the old listing and plan at once. Root and order reads keep them until
    // the new listing is there, and a root that cannot be read leaves them in place.
    if (request.kind == ReadKind::kFolder) {
        ReleasePlan();
        listing_.reset();
        listing_path_ = request.path;
        read_pattern_ = request.pattern;
        read_together_ = request.together;
    }
    pending_ = request;
    if (!was_reading) emit ReadBegan();

    // What the worker reads into; it is taken once the read has ended.
    std::shared_ptr<Listing> read =
        request.kind == ReadKind::kOrder
            ? std::make_shared<Listing>(*listing_)
            : std::make_shared<Listing>(fs_, collation_, request.pattern);
    // Set before it reads: the listing handed over holds the shots it was read for.
    if (request.kind != ReadKind::kOrder) read->SetShotsTogether(request.together);
    // Both functions below hold these shared boxes: the worker fills them, and the second function
    // empties them after the worker has ended, so no lock is needed.
    auto subfolders = std::make_shared<std::optional<std::vector<std::string>>>();
    auto plan = std::make_shared<std::shared_ptr<Plan>>();
    JournalStore* journals = journals_;
    reads_->Start(
        [read, subfolders, plan, request, journals](const std::atomic<bool>& stop) {
            read->SetStop(&stop);
            switch (request.kind) {
                case ReadKind::kFolder:
                    read->Open(request.path, request.pattern);
                    break;
                case ReadKind::kRoot:
                    *subfolders = read->ReadWithSubfolders(request.path);
                    break;
                case ReadKind::kOrder:
                    // Nothing to list: `read` is a copy of the current listing. The data added
                    // below goes into the copy, never into the listing that a plan's worker may be
                    // reading.
                    break;
            }
            // What the order wants comes with the names, in the same read.
            ReadOrderData(*read, request.order);
            // The listing lives on after this call, and the flag need not, so the pointer is taken
            // out again. A plan is then made in the same run, but only if the read was not
            // stopped, a folder was opened, an order and options were given and the mask passes
            // the check.
            read->SetStop(nullptr);
            if (!stop && read->Folder() && request.order && request.options &&
                !FirstForbiddenInMask(request.options->mask))
                *plan = std::make_shared<Plan>(MakeBatchPlan(
                    *read, *request.options, JournalledNames(journals, read->Folder())));
        },
        [this, read, subfolders, plan, request](std::exception_ptr failure) {
            // Cleared before any signal, so that a slot which asks for another read finds none
            // pending.
            pending_.reset();
            if (failure) {
                emit ReadFailed(failure);
                return;
            }
            Ended(request, read, std::move(*subfolders), std::move(*plan));
        });
}

void FolderSession::Ended(const ReadRequest& request, std::shared_ptr<Listing> read,
                          std::optional<std::vector<std::string>> subfolders,
                          std::shared_ptr<Plan> plan) {
    ready_plan_.reset();
    // The options are there, because the worker makes a plan only when the request has them. They
    // are kept with the listing so that RequestPlan can tell whether the plan still fits.
    if (plan) ready_plan_ = ReadyPlan{std::move(plan), read, *request.options};
    if (request.kind == ReadKind::kRoot) {
        if (!subfolders) {
            // The listing stays as it was; the process's directory goes back.
            ready_plan_.reset();
            if (!listing_path_.empty()) fs_.Enter(listing_path_);
        } else {
            ReleasePlan();
            listing_ = std::move(read);
            listing_path_ = request.path;
            read_pattern_ = request.pattern;
            read_together_ = request.together;
        }
    } else {
        // The path, pattern and shots setting need no update: StartRead stored them for a folder
        // read, and an order read does not change them.
        listing_ = std::move(read);
    }
    emit ReadEnded(request, subfolders);
}

void FolderSession::StopRead() {
    if (!pending_) return;
    // A copy, since pending_ is cleared before the kind is looked at.
    const ReadRequest stopped = *pending_;
    reads_->Stop();
    pending_.reset();
    // The listing shown is still the old one, but the root read may already have entered its own
    // folder.
    if (stopped.kind == ReadKind::kRoot && !listing_path_.empty()) fs_.Enter(listing_path_);
}

bool FolderSession::SameListing(const std::weak_ptr<Listing>& listing) const {
    // By owner: a listing read later may be made where a gone one was.
    return !listing.owner_before(listing_) && !listing_.owner_before(listing) && listing_;
}

// Returns true when the plan for `options` is in place on return, and false when it comes later,
// with PlanChanged or PlanFailed. `wanted_` keeps the latest options for a plan that is still
// being made.
bool FolderSession::RequestPlan(const std::optional<BatchOptions>& options) {
    wanted_ = options;
    if (!listing_) {
        ReleasePlan();
        return true;
    }
    if (!options) {
        // No order: nothing to number.
        StopPlan();
        // A plan with the folder but no names, shown with no options.
        auto none = std::make_shared<Plan>();
        none->list.folder = listing_->Folder();
        Show(std::move(none), std::nullopt);
        return true;
    }
    // Taken out whether it fits or not, so a plan that came with a read serves at most one
    // request.
    std::optional<ReadyPlan> ready = std::exchange(ready_plan_, std::nullopt);
    if (ready && SameListing(ready->listing) && ready->options == *options) {
        StopPlan();
        Show(std::move(ready->plan), options);
        return true;
    }
    // One at a time: a plan cannot be stopped halfway, and a burst of keys
    // would start as many. The one under way asks for the last options when
    // it ends.
    if (!plans_->Pending()) StartPlan();
    return false;
}

// Needs a listing and wanted options; both callers check for them. The worker gets its own copy of
// the options and a share in the listing, so either member may be replaced while it runs.
void FolderSession::StartPlan() {
    std::shared_ptr<Listing> listing = listing_;
    const BatchOptions options = *wanted_;
    auto made = std::make_shared<std::shared_ptr<const Plan>>();
    JournalStore* journals = journals_;
    // The flag keeps the notice from being raised twice; EndSortNotice takes it back once the plan
    // has ended or been stopped.
    if (options.order == Order::kDate && !listing->Names().empty() && !sorting_by_date_) {
        sorting_by_date_ = true;
        emit SortingByDate(true);
    }
    plans_->Start(
        [listing, options, made, journals](const std::atomic<bool>&) {
            *made = std::make_shared<const Plan>(
                MakeBatchPlan(*listing, options, JournalledNames(journals, listing->Folder())));
        },
        [this, listing, options, made](std::exception_ptr failure) {
            EndSortNotice();
            if (failure) {
                emit PlanFailed(failure);
                return;
            }
            if (!listing_ || !wanted_) return;
            // Options may have changed from A to B to C while the plan for A was made. The
            // requests for B and C only set wanted_, so one more plan is made, for C, and B is
            // skipped. A replaced listing leads to a new plan in the same way.
            if (listing == listing_ && options == *wanted_) {
                Show(std::move(*made), options);
                return;
            }
            // Asked for again meanwhile.
            StartPlan();
        });
}

void FolderSession::StopPlan() {
    plans_->Stop();
    EndSortNotice();
}

void FolderSession::EndSortNotice() {
    if (!sorting_by_date_) return;
    sorting_by_date_ = false;
    emit SortingByDate(false);
}

// Takes a loop, because a plan that ends out of date starts the next one from within Finish().
void FolderSession::FinishPlan() {
    while (plans_->Pending()) plans_->Finish();
}

void FolderSession::Show(std::shared_ptr<const Plan> plan, std::optional<BatchOptions> options) {
    // Plan, listing and options change together before the signal, so that its receivers see a
    // matching set.
    plan_ = std::move(plan);
    plan_listing_ = listing_;
    plan_options_ = std::move(options);
    emit PlanChanged();
}

void FolderSession::ReleasePlan() {
    StopPlan();
    ready_plan_.reset();
    // Nothing is shown already, so PlanChanged would announce no change.
    if (plan_->list.names.empty() && plan_->list.folder == nullptr && !plan_options_) return;
    // An empty plan and not null, since other methods use plan_ without a check.
    plan_ = std::make_shared<const Plan>();
    plan_listing_.reset();
    plan_options_.reset();
    emit PlanChanged();
}

std::shared_ptr<const std::vector<std::string>> FolderSession::Arrangement() {
    if (!listing_) return nullptr;
    // Creates an empty entry on the first call for a folder. It is filled from the store or else
    // from the names now shown; that last one stays in memory, as only Arrange() saves.
    auto& kept = arranged_[listing_->FolderPath()];
    // Asked once a folder a run: then it is in arranged_.
    if (!kept) kept = stored_arrangements_->Load(listing_->FolderPath());
    if (!kept) {
        const NameList& shown = plan_->list.names;
        std::vector<std::string> names(shown.begin(), shown.end());
        // Kept as it reads without "Invert order".
        if (plan_options_ && plan_options_->invert) std::reverse(names.begin(), names.end());
        kept = std::make_shared<const std::vector<std::string>>(std::move(names));
    }
    return kept;
}

void FolderSession::Arrange(std::vector<std::string> names) {
    if (!listing_) return;
    auto& kept = arranged_[listing_->FolderPath()];
    // A new list replaces the old one, so whoever still holds the earlier pointer keeps an
    // unchanged order.
    kept = std::make_shared<const std::vector<std::string>>(std::move(names));
    stored_arrangements_->Save(listing_->FolderPath(), kept);
}

// The returned function holds copies and no pointer to the session, so later changes of folder or
// options do not reach it. The file system and the collation are held by pointer and must outlive
// it. It reads the folder afresh and puts the names in the order of the plan shown now.
FolderReader FolderSession::ShownFolderReader() {
    const std::string path = listing_ ? listing_->FolderPath() : std::string();
    const std::string pattern = listing_ ? listing_->PatternText() : std::string();
    const bool together = listing_ && listing_->ShotsTogether();
    const std::optional<BatchOptions> options = plan_options_;
    FileSystem* fs = &fs_;
    Collation* collation = &collation_;
    return [=](StopFlag stop) -> std::optional<FolderNow> {
        if (!options) return std::nullopt;
        Listing fresh(*fs, *collation, pattern);
        fresh.SetShotsTogether(together);
        fresh.SetStop(stop);
        fresh.Open(path, pattern);
        ReadOrderData(fresh, options->order);
        fresh.SetStop(nullptr);
        // A stopped read may be incomplete, so it gives no result; `stop` may be null when the
        // caller cannot cancel.
        if (stop != nullptr && stop->load()) return std::nullopt;
        return FolderNow{OrderedFor(fresh, *options), fresh.Entries()};
    };
}

ShownPlan FolderSession::Shown() const {
    // The plan and the entries are shared, so the result stays valid when the session moves on to
    // another folder.
    return ShownPlan{plan_,
                     listing_ ? listing_->Entries() : std::make_shared<const FolderEntries>()};
}

bool FolderSession::HasUndoableBatch() const {
    const std::shared_ptr<Directory> folder = listing_ ? listing_->Folder() : nullptr;
    // The namespace is spelled out because this method hides the free function of the same name.
    return journals_ != nullptr && folder && quillomate::HasUndoableBatch(*journals_, *folder);
}

void FolderSession::LoadOptions(SettingsStore& store, const QString& section,
                                StoredOptions& options) {
    // The keys here and in OptionSettings must stay the same, or a saved option would not be found
    // again. The present value goes in as the fallback.
    options.pattern = store.ReadString(section, QStringLiteral("FilterEd"), options.pattern);
    options.mask = store.ReadString(section, QStringLiteral("MaskEd"), options.mask);
    options.order = store.ReadInteger(section, QStringLiteral("OrderPop"), options.order);
    options.start = store.ReadInteger(section, QStringLiteral("StartNum"), options.start);
    options.invert = store.ReadBool(section, QStringLiteral("Invert"), options.invert);
    options.replace = store.ReadBool(section, QStringLiteral("ReplaceNumbers"), options.replace);
    options.together =
        store.ReadBool(section, QStringLiteral("KeepShotsTogether"), options.together);
}

std::vector<std::pair<QString, QString>> FolderSession::OptionSettings(
    const StoredOptions& options) {
    const auto integer = &SettingsStore::IntegerText;
    return {{QStringLiteral("FilterEd"), options.pattern},
            {QStringLiteral("MaskEd"), options.mask},
            {QStringLiteral("OrderPop"), integer(options.order)},
            {QStringLiteral("StartNum"), integer(options.start)},
            {QStringLiteral("Invert"), SettingsStore::BoolText(options.invert)},
            {QStringLiteral("ReplaceNumbers"), SettingsStore::BoolText(options.replace)},
            {QStringLiteral("KeepShotsTogether"), SettingsStore::BoolText(options.together)}};
}

}  // namespace quillomate::ui
