#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QMimeData>
#include <memory>
#include <vector>

#include "engine/batch/plan.h"

namespace quillomate::ui {

// A view's window onto the engine's plan, one row per file in the order of
// numbering: "Name" and "New name", failing rows marked with the error colour
// and an icon, the reason as a tooltip and as the accessible description.
// With shots together every other shot's rows are shaded, and a row's
// tooltip and description name its shot.
// Names are turned into display text only for the rows painted, so a folder
// of 100,000 files costs nothing per name on a refresh.
class PlanModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit PlanModel(QObject* parent = nullptr);

    // Shared with whoever made it: a plan is not changed once made.
    void SetPlan(std::shared_ptr<const Plan> plan);
    const Plan& CurrentPlan() const { return *plan_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Rows dragged within the view, where the order is the user's own: the
    // drop is told, and the rows move once the plan of it is shown.
    void SetRowsMovable(bool movable) { rows_movable_ = movable; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

  signals:
    // `rows` (ascending) dropped before row `before` (rowCount(): at the end).
    void RowsDropped(const std::vector<std::size_t>& rows, std::size_t before);

  public:
    // What the user is told about a row that will fail, in a sentence.
    static QString Explanation(const Plan& plan, std::size_t row);
    // Which shot a row belongs to, with shots together; empty otherwise.
    static QString ShotText(const Plan& plan, std::size_t row);

  private:
    std::shared_ptr<const Plan> plan_ = std::make_shared<const Plan>();
    QIcon failure_icon_;
    bool rows_movable_ = false;
};

}  // namespace quillomate::ui
