/*
 * Serves a list of names to a view; a new list replaces the old one whole, inside a model reset,
 * so indexes held before it lapse.
 */
#include "ui/ordered_list_model.h"

namespace quillomate::ui {

void OrderedListModel::SetList(OrderedList list) {
    beginResetModel();
    list_ = std::move(list);
    endResetModel();
}

int OrderedListModel::rowCount(const QModelIndex& parent) const {
    // Names have no children.
    return parent.isValid() ? 0 : static_cast<int>(list_.names.size());
}

QVariant OrderedListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return QString::fromUtf8(list_.names[static_cast<std::size_t>(index.row())]);
}

}  // namespace quillomate::ui
