/*
 * Presents a plan as a table, the old name beside the new, and turns dragged rows into a signal.
 * SetPlan swaps the plan inside a model reset; data then reads names, outcomes and shots from it
 * for the cell asked about, with nothing cached per row. For a drag, mimeData writes the row
 * numbers as text, and dropMimeData checks them against the current plan and emits RowsDropped.
 * The model does not reorder itself: a move becomes visible through the next SetPlan.
 */
#include "ui/plan_model.h"

#include <QApplication>
#include <QColor>
#include <QMimeData>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <set>

#include "engine/order/shots.h"

namespace quillomate::ui {
namespace {

// Every other shot's band: the base tinted with the selection's colour, which
// reads clearly where the alternate base (#F7F7F7 on white) hardly shows,
// and in a dark palette too.
QColor ShotBand() {
    const QPalette palette = QApplication::palette();
    const QColor base = palette.color(QPalette::Base);
    const QColor tint = palette.color(QPalette::Highlight);
    // Whole-number mix of 82 parts base to 18 parts tint: a base of 255 and a tint of 55 give
    // (20910 + 990) / 100 = 219.
    const auto mix = [](int from, int to) { return (from * 82 + to * 18) / 100; };
    return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                  mix(base.blue(), tint.blue()));
}

// kColumns comes last and so equals the number of columns, 2; a new column goes before it.
enum Column { kName, kNewName, kColumns };

}  // namespace

PlanModel::PlanModel(QObject* parent)
    : QAbstractTableModel(parent),
      failure_icon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {}

// `plan` must not be null, since rowCount reads it unchecked. The reset drops the view's
// selection, so a caller that wants rows to stay selected has to select them again.
void PlanModel::SetPlan(std::shared_ptr<const Plan> plan) {
    beginResetModel();
    plan_ = std::move(plan);
    endResetModel();
}

int PlanModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(plan_->Size());
}

int PlanModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant PlanModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const bool fails = !plan_->WillRename(row);
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == kName ? QString::fromUtf8(plan_->list.names[row])
                                           : QString::fromStdString(plan_->NewName(row));
        case Qt::ForegroundRole:
            // The red the window's own warnings use.
            if (fails) return QColor(Qt::red);
            return {};
        case Qt::DecorationRole:
            if (fails && index.column() == kName) return failure_icon_;
            return {};
        case Qt::BackgroundRole:
            // A shot's rows share a band, every other shot shaded, so that
            // the rows after its first read as part of it.
            if (plan_->list.shots && (*plan_->list.shots)[row] % 2 == 1) return ShotBand();
            return {};
        case Qt::ToolTipRole:
        // The colour, the band and the tooltip reach no screen reader; the
        // description does.
        case Qt::AccessibleDescriptionRole:
            // A failing row tells why it fails rather than its place in the shot.
            if (fails) return Explanation(*plan_, row);
            if (plan_->list.shots) return ShotText(*plan_, row);
            return {};
        default:
            return {};
    }
}

QVariant PlanModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case kName:
            return tr("Name");
        case kNewName:
            return tr("New name");
        default:
            return {};
    }
}

namespace {
const QString kRowsType = QStringLiteral("application/x-quillomate-rows");
}  // namespace

// An invalid index stands for the space below the last row: it takes drops but cannot be dragged.
Qt::ItemFlags PlanModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!rows_movable_) return flags;
    // Dropped on a row, the rows go before it; below the last, to the end.
    return flags | Qt::ItemIsDropEnabled |
           (index.isValid() ? Qt::ItemIsDragEnabled : Qt::NoItemFlags);
}

// The one format offered and taken, so drags of text or files from elsewhere are turned away.
QStringList PlanModel::mimeTypes() const { return {kRowsType}; }

QMimeData* PlanModel::mimeData(const QModelIndexList& indexes) const {
    // A selected row comes as one index per column; the set folds these into one number and sorts
    // them, as the move needs ascending rows. Rows 4 and 2 become "2 4".
    std::set<int> rows;
    for (const QModelIndex& index : indexes) rows.insert(index.row());
    QStringList text;
    for (const int row : rows) text << QString::number(row);
    auto* data = new QMimeData;
    data->setData(kRowsType, text.join(QLatin1Char(' ')).toLatin1());
    return data;
}

bool PlanModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                             const QModelIndex& parent) {
    if (!rows_movable_ || action != Qt::MoveAction || data == nullptr ||
        !data->hasFormat(kRowsType))
        return false;
    std::vector<std::size_t> rows;
    for (const QByteArray& word : data->data(kRowsType).split(' ')) {
        bool number = false;
        const int dragged = word.toInt(&number);
        // One bad word refuses the whole drop: the plan may have become shorter since the drag
        // began, and empty data splits into one empty word, which is no number.
        if (!number || dragged < 0 || dragged >= rowCount()) return false;
        rows.push_back(static_cast<std::size_t>(dragged));
    }
    if (rows.empty()) return false;
    // Qt passes the row below the gap for a drop between rows, and -1 for one on a row or below
    // them all. With 10 rows, a drop between rows 3 and 4 gives 4, one on row 6 gives 6, and one
    // below the last gives 10.
    const int before = row >= 0 ? row : parent.isValid() ? parent.row() : rowCount();
    emit RowsDropped(rows, static_cast<std::size_t>(std::min(before, rowCount())));
    // The view removes nothing itself: the new plan shows the move.
    return false;
}

QString PlanModel::ShotText(const Plan& plan, std::size_t row) {
    const OrderedList& list = plan.list;
    if (!list.shots) return {};
    // `end` is one past the shot's last row: in a shot of rows 6 to 8, row 7 is file 2 of 3.
    const auto [first, end] = list.ShotRows(row);
    // The name goes in last, so that a "%1" inside it is not taken for a place to fill.
    return tr("File %L1 of %L2 of the shot \"%3\"")
        .arg(row - first + 1)
        .arg(end - first)
        .arg(QString::fromUtf8(ShotNameAt(list, row)));
}

QString PlanModel::Explanation(const Plan& plan, std::size_t row) {
    QString why;
    // With no default case, a compiler can point out a new outcome that has no text here.
    switch (plan.outcomes[row]) {
        case PlanOutcome::kRenamed:
        case PlanOutcome::kUnchanged:
            // Nothing to explain, so no error line is asked for either.
            return {};
        case PlanOutcome::kNoFolder:
            why = tr("The folder cannot be opened.");
            break;
        case PlanOutcome::kInvalidName:
            why = plan.NewName(row).empty()
                      ? tr("Nothing of the name would be left.")
                      : tr("The new name cannot be used here (it would hide the "
                           "file, or leave the folder).");
            break;
        case PlanOutcome::kNameTooLong: {
            // In the unit the folder's file system counts: Windows counts
            // characters, the others bytes.
            const Directory* folder = plan.list.folder.get();
            const qulonglong limit = folder != nullptr ? folder->MaxNameBytes() : 0;
            why = folder != nullptr && folder->NameLengthUnit() == "chars"
                      ? tr("The new name is longer than this folder allows (%1 characters).")
                            .arg(limit)
                      : tr("The new name is longer than this folder allows (%1 bytes).").arg(limit);
            break;
        }
        case PlanOutcome::kFileExists:
            why = tr("A file with the new name already exists.");
            break;
        case PlanOutcome::kFolderExists:
            why = tr("A folder with the new name already exists.");
            break;
        case PlanOutcome::kReadOnlyFolder:
            why = tr("The folder's names cannot be changed (no permission).");
            break;
        case PlanOutcome::kSourceGone:
            why = tr("The file is listed twice; an earlier row renames it first.");
            break;
        case PlanOutcome::kUndecidedNumber:
            why =
                tr("Where the number at the start ends cannot be told from the digits after "
                   "it: the name is left as it is.");
            break;
        case PlanOutcome::kShotHeldBack:
            why = tr("Another file of its shot cannot be renamed: the shot keeps its names.");
            break;
    }
    // Then the line the error list will show, word for word.
    return why + QLatin1Char('\n') + QString::fromUtf8(plan.PredictedErrorLine(row));
}

}  // namespace quillomate::ui
