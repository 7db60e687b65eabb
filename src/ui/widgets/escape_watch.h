// Escape typed anywhere in a window, for work under way that it stops.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace quillomate::ui {

class EscapeWatch : public QObject {
  public:
    // `stop` tells whether it took the key; a key it leaves goes on as usual.
    EscapeWatch(QWidget* window, std::function<bool()> stop);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<bool()> stop_;
};

}  // namespace quillomate::ui
