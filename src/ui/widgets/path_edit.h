// A line edit that tells when any mouse button is released over it, after
// its own handling of the release. Its context menu opens at the right
// button's release, not at the press: a menu open from the press would take
// the release, and the release must select the text first.
#pragma once

#include <QLineEdit>

namespace quillomate::ui {

class PathEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;
  signals:
    void MouseUp();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool menu_waits_for_release_ = false;
    bool opening_menu_ = false;
};

}  // namespace quillomate::ui
