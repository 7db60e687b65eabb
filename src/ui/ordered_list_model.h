#pragma once

#include <QAbstractListModel>

#include "engine/listing.h"

namespace quillomate::ui {

// A view's window onto the engine's ordered list: names are turned into
// display text only for the rows painted, so a folder of 100,000 files costs
// nothing per name on a refresh.
class OrderedListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    void SetList(OrderedList list);
    const OrderedList& List() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    OrderedList list_;
};

}  // namespace quillomate::ui
