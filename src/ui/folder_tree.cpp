#include "ui/folder_tree.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QSignalBlocker>
#include <QThreadPool>
#include <algorithm>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/subfolder_probe.h"
#include "ui/folder_places.h"

namespace quillomate::ui {

struct FolderTreeModel::Node {
    std::string path;
    QString label;
    Node* parent = nullptr;
    int row = 0;
    bool loaded = false;
    bool desktop = false;
    // Whether an unread folder has subfolders, asked once when the view
    // first wants to know whether to draw an expand arrow.
    std::optional<bool> has_subfolders;
    bool probing = false;
    // Its rows are being read; `loaded` once they have come.
    bool fetching = false;
    std::vector<std::unique_ptr<Node>> children;
};

// A read of one folder's rows. The worker writes `sorted`; the window's
// thread reads it once the worker has been joined.
struct FolderTreeModel::Fetch {
    std::string path;
    // Invalid once the tree was reset: the answer is then dropped.
    QPersistentModelIndex index;
    std::thread worker;
    std::vector<std::string> sorted;
};

namespace {

std::vector<std::string> SortedByCollation(Collation& collation, std::vector<std::string> names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) keyed.emplace_back(collation.SortKey(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed) names.push_back(std::move(name));
    return names;
}

}  // namespace

// The looks for subfolders under way. One that ends after the model has
// gone finds `model` null and tells no one.
struct FolderTreeModel::Probes {
    std::mutex mutex;
    FolderTreeModel* model = nullptr;
    // Window's thread only: the nodes waiting for their folder's answer.
    std::unordered_map<std::string, std::vector<QPersistentModelIndex>> waiting;
};

FolderTreeModel::FolderTreeModel(FileSystem& fs, Collation& collation, QObject* parent)
    : QAbstractItemModel(parent),
      fs_(fs),
      collation_(collation),
      invisible_(std::make_unique<Node>()),
      folder_icon_(QFileIconProvider().icon(QFileIconProvider::Folder)),
      probes_(std::make_shared<Probes>()) {
    probes_->model = this;
}

FolderTreeModel::~FolderTreeModel() {
    StopReads();
    const std::lock_guard lock(probes_->mutex);
    probes_->model = nullptr;
}

void FolderTreeModel::Probe(Node* node) const {
    node->probing = true;
    std::vector<QPersistentModelIndex>& waiting = probes_->waiting[node->path];
    waiting.emplace_back(createIndex(node->row, 0, node));
    if (waiting.size() > 1) return;  // asked already
    QThreadPool::globalInstance()->start([probes = probes_, path = node->path] {
        const bool has = HasVisibleSubfolder(path);
        const std::lock_guard lock(probes->mutex);
        if (probes->model == nullptr) return;
        QMetaObject::invokeMethod(
            probes->model, [model = probes->model, path, has] { model->Probed(path, has); },
            Qt::QueuedConnection);
    });
}

void FolderTreeModel::SetDesktopRoot(const std::string& desktop, const std::string& home) {
    home_ = home;
    auto top = std::make_unique<Node>();
    top->path = desktop;
    top->label = tr("Desktop");
    top->desktop = true;
    ResetTo(std::move(top));
}

void FolderTreeModel::SetFolderRoot(const std::string& path,
                                    std::optional<std::vector<std::string>> subfolders) {
    auto top = std::make_unique<Node>();
    top->path = path;
    top->label = FolderLabel(path);
    if (subfolders) Load(top.get(), std::move(*subfolders));
    ResetTo(std::move(top));
}

void FolderTreeModel::ResetTo(std::unique_ptr<Node> top) {
    beginResetModel();
    invisible_ = std::make_unique<Node>();
    top->parent = invisible_.get();
    invisible_->children.push_back(std::move(top));
    invisible_->loaded = true;
    endResetModel();
}

QModelIndex FolderTreeModel::TopIndex() const { return index(0, 0); }

std::string FolderTreeModel::PathOf(const QModelIndex& index) const {
    const Node* node = NodeOf(index);
    return node == invisible_.get() ? std::string() : node->path;
}

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : invisible_.get();
}

void FolderTreeModel::Load(Node* node, std::vector<std::string> names) {
    node->loaded = true;
    node->children = ChildrenOf(node, SortedByCollation(collation_, std::move(names)));
}

std::vector<std::unique_ptr<FolderTreeModel::Node>> FolderTreeModel::ChildrenOf(
    Node* node, std::vector<std::string> sorted) const {
    std::vector<std::unique_ptr<Node>> children;
    for (std::string& name : sorted) {
        auto child = std::make_unique<Node>();
        child->path = JoinFolderPath(node->path, name);
        child->label = QString::fromUtf8(name);
        children.push_back(std::move(child));
    }
    if (node->desktop) {
        for (FolderPlace& place : PlacesBesideDesktop(home_)) {
            auto child = std::make_unique<Node>();
            child->path = std::move(place.path);
            child->label = std::move(place.label);
            children.push_back(std::move(child));
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->parent = node;
        children[i]->row = static_cast<int>(i);
    }
    return children;
}

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
    return createIndex(row, 0, node->children[row].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    if (node == invisible_.get() || node->parent == invisible_.get()) return {};
    return createIndex(node->parent->row, 0, node->parent);
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    return static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node* node = NodeOf(index);
    if (role == Qt::DisplayRole) return node->label;
    if (role == Qt::DecorationRole) return folder_icon_;
    return {};
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    Node* node = NodeOf(parent);
    if (node->loaded) return !node->children.empty();
    // The desktop also holds the system's other places.
    if (node->desktop) return true;
    if (node->has_subfolders) return *node->has_subfolders;
    // A read of its rows under way tells as much.
    if (!node->probing && !node->fetching) Probe(node);
    return true;
}

bool FolderTreeModel::Probing() const { return !probes_->waiting.empty(); }

void FolderTreeModel::Probed(const std::string& path, bool has_subfolders) {
    const auto found = probes_->waiting.find(path);
    if (found == probes_->waiting.end()) return;
    const std::vector<QPersistentModelIndex> waiting = std::move(found->second);
    probes_->waiting.erase(found);
    for (const QPersistentModelIndex& index : waiting) {
        // Gone with a reset of the tree, or read meanwhile.
        if (!index.isValid()) continue;
        Node* node = NodeOf(index);
        node->probing = false;
        if (node->loaded) continue;
        node->has_subfolders = has_subfolders;
        // Only a missing arrow changes what the view draws.
        if (!has_subfolders) emit dataChanged(index, index);
    }
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    return !node->loaded && !node->fetching;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    const Node* node = NodeOf(parent);
    if (node->loaded || node->fetching || stopped_) return;
    const std::shared_ptr<Fetch> fetch = StartFetch(parent);
    if (await_reads_) FinishFetch(fetch);
}

void FolderTreeModel::FetchNow(const QModelIndex& parent) {
    const Node* node = NodeOf(parent);
    if (node->loaded || stopped_) return;
    std::shared_ptr<Fetch> fetch;
    for (const std::shared_ptr<Fetch>& under_way : fetches_)
        if (under_way->index == parent) fetch = under_way;
    FinishFetch(fetch ? fetch : StartFetch(parent));
}

std::shared_ptr<FolderTreeModel::Fetch> FolderTreeModel::StartFetch(const QModelIndex& parent) {
    Node* node = NodeOf(parent);
    node->fetching = true;
    auto fetch = std::make_shared<Fetch>();
    fetch->path = node->path;
    fetch->index = parent;
    fetches_.push_back(fetch);
    // A folder of a million files takes long to read through. The model
    // outlives the worker: StopReads joins it.
    fetch->worker = std::thread([this, fetch] {
        try {
            fetch->sorted = SortedByCollation(
                collation_, fs_.Subfolders(fetch->path).value_or(std::vector<std::string>{}));
        } catch (...) {
            // As a folder that cannot be read: no rows.
            fetch->sorted.clear();
        }
        QMetaObject::invokeMethod(
            this, [this, fetch] { Fetched(fetch); }, Qt::QueuedConnection);
    });
    return fetch;
}

void FolderTreeModel::FinishFetch(const std::shared_ptr<Fetch>& fetch) {
    if (fetch->worker.joinable()) fetch->worker.join();
    // Its queued report then finds it told.
    Fetched(fetch);
}

void FolderTreeModel::Fetched(const std::shared_ptr<Fetch>& fetch) {
    const auto found = std::find(fetches_.begin(), fetches_.end(), fetch);
    if (found == fetches_.end()) return;  // told already, or stopped
    fetches_.erase(found);
    if (fetch->worker.joinable()) fetch->worker.join();
    if (!fetch->index.isValid()) return;
    const QModelIndex parent = fetch->index;
    Node* node = NodeOf(parent);
    node->fetching = false;
    if (node->loaded) return;
    std::vector<std::unique_ptr<Node>> children = ChildrenOf(node, std::move(fetch->sorted));
    node->loaded = true;
    if (children.empty()) {
        // The expander goes away: tell the view this node has no children.
        emit dataChanged(parent, parent);
        return;
    }
    // Announced as they arrive; a collapsed node keeps them for its next expand.
    beginInsertRows(parent, 0, static_cast<int>(children.size()) - 1);
    node->children = std::move(children);
    endInsertRows();
}

void FolderTreeModel::StopReads() {
    stopped_ = true;
    for (const std::shared_ptr<Fetch>& fetch : fetches_)
        if (fetch->worker.joinable()) fetch->worker.join();
    fetches_.clear();
}

FolderTree::FolderTree(FileSystem& fs, Collation& collation, QWidget* parent)
    : QTreeView(parent), fs_(fs), model_(new FolderTreeModel(fs, collation, this)) {
    setModel(model_);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(19);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->installEventFilter(this);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FolderTree::Changed);
}

std::string FolderTree::SelectedPath() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? model_->PathOf(current) : std::string();
}

void FolderTree::SetDesktopRoot(const std::string& desktop, const std::string& home) {
    desktop_ = desktop;
    home_ = home;
    root_path_.clear();
    root_text_.clear();
    Rebuild();
}

bool FolderTree::SetRoot(const QString& text) {
    if (text == root_text_) return true;
    const std::string before = fs_.CurrentDirectory();
    std::shared_ptr<Directory> folder = EnterTyped(text);
    // Read once: the read tells whether the tree can take the folder, and its
    // names are the new root's first level.
    std::optional<std::vector<std::string>> subfolders;
    if (folder) subfolders = fs_.Subfolders(folder->Path());
    if (!subfolders) {
        // The tree, its selection, the caption and the listing stay as they
        // were; the process's directory goes back to the listed folder.
        if (folder && !before.empty()) fs_.Enter(before);
        return false;
    }
    TakeRoot(text, folder->Path(), std::move(*subfolders));
    return true;
}

std::shared_ptr<Directory> FolderTree::EnterTyped(const QString& text) {
    const std::string typed = TypedFolderPath(text.toStdString(), fs_.CurrentDirectory());
    // The folder's own path as the system reports it once entered: no
    // trailing separator, no "." or ".." (resolved as the kernel does, so
    // ".." after a link leads where the link's target has its parent).
    return fs_.Enter(typed);
}

void FolderTree::TakeRoot(const QString& text, const std::string& path,
                          std::vector<std::string> subfolders) {
    root_text_ = text;
    root_path_ = path;
    Rebuild(std::move(subfolders));
}

bool FolderTree::SelectFolder(const std::string& path) {
    QModelIndex at = model_->TopIndex();
    // The desktop's own place also reaches every other: its search starts
    // below it.
    const auto inside = [&](const std::string& folder) {
        return path == folder || path.starts_with(JoinFolderPath(folder, ""));
    };
    if (!at.isValid() || (!root_path_.empty() && !inside(model_->PathOf(at)))) return false;
    std::vector<QModelIndex> way;
    while (model_->PathOf(at) != path) {
        model_->FetchNow(at);
        // The nearest place that holds it: the desktop's folder before Home,
        // Home before the root.
        QModelIndex next;
        std::size_t longest = 0;
        for (int row = 0; row < model_->rowCount(at); ++row) {
            const QModelIndex child = model_->index(row, 0, at);
            const std::string child_path = model_->PathOf(child);
            if (inside(child_path) && child_path.size() > longest) {
                next = child;
                longest = child_path.size();
            }
        }
        if (!next.isValid()) return false;
        way.push_back(at);
        at = next;
    }
    for (const QModelIndex& folder : way) expand(folder);
    setCurrentIndex(at);
    scrollTo(at);
    return true;
}

void FolderTree::Rebuild(std::optional<std::vector<std::string>> subfolders) {
    // The selection moves by the program: the new top node is selected, so
    // Changed is raised for it before this returns.
    {
        const QSignalBlocker quiet(selectionModel());
        if (root_path_.empty())
            model_->SetDesktopRoot(desktop_, home_);
        else
            model_->SetFolderRoot(root_path_, std::move(subfolders));
    }
    const QModelIndex top = model_->TopIndex();
    expand(top);
    // Read now, not once the view is laid out (an expand before that only
    // marks the node): the window's reads start together.
    if (model_->canFetchMore(top)) model_->fetchMore(top);
    setCurrentIndex(top);
}

bool FolderTree::eventFilter(QObject* watched, QEvent* event) {
    if (watched == viewport()) {
        const auto type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
            type == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A right click acts on the folder under the mouse without
            // changing the selection.
            if (mouse->button() == Qt::RightButton) return true;
            if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
                QTreeView::mouseReleaseEvent(mouse);
                emit Clicked();
                return true;
            }
        }
    }
    return QTreeView::eventFilter(watched, event);
}

void FolderTree::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (!text.isEmpty() && text.front().isPrint()) emit CharacterTyped();
    QTreeView::keyPressEvent(event);
}

}  // namespace quillomate::ui
