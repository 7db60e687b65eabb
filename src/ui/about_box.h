// The About button's message: the program, its version, and how it orders.
#pragma once

#include <QCoreApplication>

class QWidget;

namespace quillomate::ui {

struct AboutBox {
    // The texts are the main window's, translated as its own.
    Q_DECLARE_TR_FUNCTIONS(quillomate::ui::MainWindow)

  public:
    static void Show(QWidget* parent);
};

}  // namespace quillomate::ui
