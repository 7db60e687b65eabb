/*
 * Supplies the fixtures that window tests run on: dated files, a temporary home with redirected
 * settings, and the three windows wired together over a real or substituted file system. A test
 * builds a Sandbox first, because Windows takes its paths from it. Gate and HeldFileSystem let a
 * test stop a worker's read midway and look at the window meanwhile, sharing their state between
 * threads under mutexes. WaitForReads works the other way, running the event loop until the
 * background reads are done.
 */
#include "ui_test_support.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QSysInfo>
#include <QTest>
#include <QTimeZone>

#include "ui/folder_tree.h"

namespace quillomate::testing {

// An existing file is emptied, since WriteOnly truncates. A stamp of 90 gives 00:01:30 UTC on
// 2024-01-01, whatever the machine's time zone.
void Touch(const QString& path, qint64 stamp) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
    const QDateTime when =
        QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()).addSecs(stamp);
    // Qt sets the time through the open handle, so this must come before the file closes.
    file.setFileTime(when, QFileDevice::FileModificationTime);
}

QStringList FilesIn(const QString& folder) {
    // Without QDir::Hidden the dot files would be left out; sorting by name gives tests a fixed
    // order to compare with.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString ReadAll(const QString& file) {
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    return QString::fromUtf8(in.readAll());
}

void Gate::Shut() {
    const std::lock_guard lock(mutex_);
    shut_ = true;
}

void Gate::Open() {
    {
        const std::lock_guard lock(mutex_);
        shut_ = false;
    }
    // Notifies after the lock is released, so woken threads can take the mutex at once, and wakes
    // all of them because several calls may wait at one gate.
    opened_.notify_all();
}

void Gate::Pass() {
    std::unique_lock lock(mutex_);
    if (!shut_) return;
    ++waiting_;
    // The wait gives up the mutex while it sleeps, which lets Open and Waiting in. The predicate
    // guards against spurious wake-ups, and after kLongest the call goes on even if the gate is
    // still shut.
    opened_.wait_for(lock, kLongest, [this] { return !shut_; });
    --waiting_;
}

int Gate::Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

std::optional<std::vector<std::string>> HeldFileSystem::Subfolders(const std::string& path) {
    bool held = false;
    {
        const std::lock_guard lock(mutex_);
        // Counted before the gate, so a read that is still held already shows in SubfolderReads.
        ++reads_[path];
        held = path == held_;
    }
    // Waits with mutex_ released; otherwise SubfolderReads and HoldSubfoldersOf would block for as
    // long as the read is held.
    if (held) subfolders.Pass();
    return real_->Subfolders(path);
}

// Only picks the folder, and a later call replaces the earlier choice. Reads wait only while the
// `subfolders` gate is also shut.
void HeldFileSystem::HoldSubfoldersOf(const std::string& path) {
    const std::lock_guard lock(mutex_);
    held_ = path;
}

int HeldFileSystem::SubfolderReads(const std::string& path) const {
    const std::lock_guard lock(mutex_);
    const auto found = reads_.find(path);
    return found == reads_.end() ? 0 : found->second;
}

void WaitForReads(const ui::MainWindow& window) {
    // The tree's rows are read off the window's thread too.
    const ui::FolderTreeModel* tree = Find<ui::FolderTree>(window, "folderTree")->Model();
    const auto reading = [&] { return window.Reading() || tree->Fetching(); };
    QDeadlineTimer deadline(std::chrono::minutes(2));
    while (reading() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks again instead of testing the deadline, so reads that finish just as time runs out still
    // count as done.
    if (reading()) qFatal("a read of the window did not end");
}

Sandbox::Sandbox() {
    QDir(dir_.path()).mkpath(QStringLiteral("home/Desktop"));
    QDir(dir_.path()).mkpath(QStringLiteral("config"));
    // Affects only QSettings objects created afterwards, so the sandbox must exist before the
    // windows do.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path(QStringLiteral("config")));
    ClearRegistryKey();
}

Sandbox::~Sandbox() {
    // The destructor's body runs before dir_ is destroyed, so the current directory has moved away
    // by the time the folder is removed.
    ClearRegistryKey();
    // Windows removes no folder that is a process's current directory, and
    // the listing's folder is.
    if (QSysInfo::productType() == QLatin1String("windows")) QDir::setCurrent(QDir::tempPath());
}

void Sandbox::ClearRegistryKey() {
    // Windows keeps the settings in the registry, where no folder of the
    // sandbox holds them: every test starts and ends without them there.
    if (QSysInfo::productType() != QLatin1String("windows")) return;
    QSettings(QString::fromLatin1(kRegistryKey), QSettings::NativeFormat).clear();
}

QString Sandbox::Path(const QString& relative) const {
    return relative.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + relative;
}

QString Sandbox::MakeFolder(const QString& relative) const {
    QDir(dir_.path()).mkpath(relative);
    return Path(relative);
}

QString Sandbox::ConfigFile() const {
    return Path(QStringLiteral("config/Quillomate/Quillomate.ini"));
}

Windows::Windows(const Sandbox& sandbox, FileSystem* fs)
    : own_fs_(fs == nullptr ? MakeSystemFileSystem() : nullptr),
      journals_(MakeJournalStoreIn(sandbox.Path(QStringLiteral("state")).toStdString())),
      collation_(MakeLocaleCollation()) {
    // own_fs_ is filled only when the caller passes no file system; one passed in stays the
    // caller's to own.
    FileSystem& used = fs == nullptr ? *own_fs_ : *fs;
    // As the program gives them: in the system's own writing.
    const auto place = [&](const char* relative) {
        return QDir::toNativeSeparators(sandbox.Path(QLatin1String(relative))).toStdString();
    };
    main_window_ = std::make_unique<ui::MainWindow>(
        ui::Environment{used, *collation_, place("home/Desktop"), place("home"), journals_.get()});
    error_list_ = std::make_unique<ui::ErrorListWindow>();
    remove_dialog_ = std::make_unique<ui::RemoveDialog>(main_window_.get(), error_list_.get(),
                                                        main_window_.get());
    // The dialog's constructor needs the other two windows, so the main window comes first and
    // learns of its companions only here.
    main_window_->SetWindows(error_list_.get(), remove_dialog_.get());
    WaitForReads(*main_window_);
    // Most tests look at the window right after an action, as its user would
    // once the read has ended; those about reads under way turn this off.
    main_window_->AwaitEveryRead(true);
}

Windows::~Windows() {
    // Taken down in reverse order of creation: the dialog was given pointers to both other
    // windows, so it goes before them.
    remove_dialog_.reset();
    error_list_.reset();
    main_window_.reset();
}

QStringList Windows::ListNames() const {
    QStringList names;
    const QAbstractItemModel* model =
        Find<QAbstractItemView>(*main_window_, "listingView")->model();
    // Reads the model rather than the screen, so rows scrolled out of view are included, in the
    // model's order.
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data().toString();
    return names;
}

void Windows::ClickFolder(const QString& label) {
    ui::FolderTree* tree = Find<ui::FolderTree>(*main_window_, "folderTree");
    // Searches all levels from the first top row and stops at one hit, so of several folders with
    // the same label the first found is clicked.
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, label, 1,
                             Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty()) qFatal("no folder %s in the tree", qPrintable(label));
    // Scrolling comes first because visualRect is measured in viewport coordinates, and a click
    // outside the viewport would miss the row.
    tree->scrollTo(found.front());
    const QPoint centre = tree->visualRect(found.front()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
    WaitForReads(*main_window_);
}

}  // namespace quillomate::testing
