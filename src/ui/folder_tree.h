#pragma once

#include <QAbstractItemModel>
#include <QIcon>
#include <QTreeView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quillomate::ui {

// Folders only, no hidden ones, read lazily as nodes expand; an unread folder
// shows an expand arrow only when it has a subfolder, which is looked for off
// the window's thread (until it is known, the arrow shows). A folder's
// subfolders are read off that thread too: fetchMore starts the read, and
// the rows come once it has ended (a folder that has none loses its arrow
// then). It has one top node: at start the desktop, whose children are the
// desktop's folders plus the system's other places (folder_places.h); after
// re-rooting, a folder.
class FolderTreeModel : public QAbstractItemModel {
    Q_OBJECT
  public:
    FolderTreeModel(FileSystem& fs, Collation& collation, QObject* parent = nullptr);
    ~FolderTreeModel() override;

    void SetDesktopRoot(const std::string& desktop, const std::string& home);
    // `subfolders`, when given, are the folder's first level, already read.
    void SetFolderRoot(const std::string& path,
                       std::optional<std::vector<std::string>> subfolders = std::nullopt);
    QModelIndex TopIndex() const;
    // The folder's path as bytes, exactly as the file system names it.
    std::string PathOf(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    // True while a look for some folder's subfolders is under way.
    bool Probing() const;
    void fetchMore(const QModelIndex& parent) override;
    // True while some folder's subfolders are being read for its rows.
    bool Fetching() const { return !fetches_.empty(); }
    // The folder's rows read where they are not yet, waited for on this
    // thread: for a walk down the tree that needs them now.
    void FetchNow(const QModelIndex& parent);
    // For tests that look at the tree right after an expand: every read of
    // rows that starts from now on is waited for before fetchMore returns.
    void AwaitEveryRead(bool await) { await_reads_ = await; }
    // Waits for the reads under way, which then never report, and starts no
    // more: they use the file system and the collation, which may go next.
    void StopReads();

  private:
    struct Node;
    struct Fetch;
    Node* NodeOf(const QModelIndex& index) const;
    void Load(Node* node, std::vector<std::string> names);
    // The nodes of `sorted` in that order, the places beside the
    // desktop last on the desktop's node.
    std::vector<std::unique_ptr<Node>> ChildrenOf(Node* node,
                                                  std::vector<std::string> sorted) const;
    std::shared_ptr<Fetch> StartFetch(const QModelIndex& parent);
    // The read's rows into the tree, unless its node has gone meanwhile.
    void Fetched(const std::shared_ptr<Fetch>& fetch);
    void FinishFetch(const std::shared_ptr<Fetch>& fetch);
    void ResetTo(std::unique_ptr<Node> top);
    // Asks off the window's thread whether the node's folder has a
    // subfolder: a folder of a million files takes long to tell.
    void Probe(Node* node) const;
    void Probed(const std::string& path, bool has_subfolders);
    struct Probes;

    FileSystem& fs_;
    Collation& collation_;
    std::unique_ptr<Node> invisible_;
    std::string home_;
    QIcon folder_icon_;
    std::shared_ptr<Probes> probes_;
    // The reads of rows under way, each on a worker of its own: a folder
    // that answers slowly holds up no other.
    std::vector<std::shared_ptr<Fetch>> fetches_;
    bool await_reads_ = false;
    bool stopped_ = false;
};

// The folder tree of the main window: a view over FolderTreeModel that
// reports selection changes, left clicks and typed characters.
class FolderTree : public QTreeView {
    Q_OBJECT
  public:
    FolderTree(FileSystem& fs, Collation& collation, QWidget* parent = nullptr);

    // The selected folder's path; empty when none is selected.
    std::string SelectedPath() const;
    const QString& Root() const { return root_text_; }
    // Rebuilds the tree on the desktop and selects it.
    void SetDesktopRoot(const std::string& desktop, const std::string& home);
    // Rebuilds the tree on the folder `text` names and selects it; nothing
    // happens when `text` is the current root. Returns false when the folder
    // cannot be taken: then the tree stays as it was.
    bool SetRoot(const QString& text);
    // SetRoot in two steps, for a caller that reads the folder elsewhere
    // meanwhile. First the folder `text` names (relative to the process's
    // directory), entered; null when it cannot be entered.
    std::shared_ptr<Directory> EnterTyped(const QString& text);
    // Then the rebuild on that folder's `path`, with its first level.
    void TakeRoot(const QString& text, const std::string& path,
                  std::vector<std::string> subfolders);
    // Selects the folder `path` (as the system reports it) where the tree as
    // it stands leads down to it, its way opened. False where it does not (a
    // hidden folder on the way, one that cannot be read): nothing changes.
    bool SelectFolder(const std::string& path);

    FolderTreeModel* Model() const { return model_; }

  signals:
    void Changed();
    void Clicked();
    void CharacterTyped();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Rebuild(std::optional<std::vector<std::string>> subfolders = std::nullopt);

    FileSystem& fs_;
    FolderTreeModel* model_;
    QString root_text_;
    std::string root_path_;  // empty: the desktop
    std::string desktop_, home_;
};

}  // namespace quillomate::ui
