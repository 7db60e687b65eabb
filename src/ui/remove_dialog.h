// The remove dialog: how many leading characters to strip from every listed
// file, and the remove batch around it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

namespace quillomate {
struct Plan;
}

namespace quillomate::ui {

class BackgroundReads;
class ErrorListWindow;
class FolderSession;
class MainWindow;
class ProgressStrip;
class SpinEdit;

// Tests reach its widgets by objectName: countEdit, removeNowButton,
// cancelButton, maskNumbersBox, removeExampleLabel, removeFailuresLabel, removeProgressStrip.
class RemoveDialog : public QDialog {
    Q_OBJECT
  public:
    RemoveDialog(MainWindow* main_window, ErrorListWindow* error_list, QWidget* parent = nullptr);

    // The remove sequence of "Remove Now!"; a count not above 0 is refused
    // and the dialog stays open.
    void RemoveLeadingNumbers();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // Centres the outer rectangle (frame included) on the screen.
    void Centre();
    // Gives the dialog the size its layout needs, the progress strip
    // included while it shows.
    void FitToContents();
    bool placed_ = false;
    void EnableRemoveNowForCount();
    // "Remove Now!" takes the count once its preview has come.
    void EnableRemoveNow();
    // The first file's name after the removal and how many renames would
    // fail, from the remove batch's plan for the count. The plan is made off
    // the window's thread, a folder of a million files taking long: "Remove
    // Now!" waits for it, and the lines show the last one until it comes.
    void ShowPlan();
    // What a preview is made for: the count (or the mask's numbers) on the
    // main window's plan.
    struct PlanAsked {
        std::int32_t count = 0;
        bool by_mask = false;
        std::shared_ptr<const Plan> shown;
        bool operator==(const PlanAsked&) const = default;
    };
    // One at a time: the one under way asks for the last count when it ends.
    void StartPreview();
    // The main window's mask as its last refresh took it.
    std::string Mask() const;
    bool ByMask() const;

    MainWindow* main_window_;
    // The main window's folder, its plan and its journals.
    FolderSession& session_;
    ErrorListWindow* error_list_;
    SpinEdit* count_edit_ = nullptr;
    QCheckBox* mask_numbers_box_ = nullptr;
    QLabel* example_label_ = nullptr;
    QLabel* failures_label_ = nullptr;
    QPushButton* remove_now_button_ = nullptr;
    QPushButton* cancel_button_ = nullptr;
    ProgressStrip* progress_strip_ = nullptr;
    // The count or the tick lets "Remove Now!" be pressed.
    bool remove_allowed_ = false;
    BackgroundReads* previews_ = nullptr;
    // The preview asked for last; none when there is nothing to preview.
    std::optional<PlanAsked> wanted_;
    // Whether the lines show the preview of `wanted_`.
    bool preview_shown_ = true;
};

}  // namespace quillomate::ui
