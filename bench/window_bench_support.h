// What the window benches share: prompts that answer nothing, and waiting
// for the window's reads.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <optional>

#include "ui/main_window.h"
#include "ui/prompts.h"

namespace quillomate::bench {

class SilentPrompter final : public ui::Prompter {
  public:
    void ShowMessage(QWidget*, const QString&) override {}
    void ShowError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void Beep() override {}
    std::optional<QString> AskSaveFileName(QWidget*, const QString&) override { return {}; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
};

// Reads run off the window's thread: a step ends once its read has.
inline void Settle(const ui::MainWindow& form) {
    QApplication::processEvents();
    while (form.Reading()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace quillomate::bench
