// The main window's widgets and their layout: the folder tree and the path
// box on the left; the options, the example, the count line, the listing and
// the batch buttons on the right.
#pragma once

#include <QCoreApplication>

#include "engine/batch/refresh.h"
#include "ui/folder_session.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class QTimer;
class QWidget;

namespace quillomate {
class Collation;
class FileSystem;
}  // namespace quillomate

namespace quillomate::ui {

class FolderTree;
class PathEdit;
class PlanModel;
class ProgressStrip;
class SpinEdit;

// Tests and the other windows reach them by objectName: folderTree,
// pathEdit, listingView, extensionBox, maskBox, orderBox, startNumberEdit,
// exampleCaption, exampleLabel, countLabel, showListingBox, aboutButton,
// aboutMenu, openErrorListAction, undoLastBatchAction, undoButton, addButton,
// removeButton, invertBox, replaceBox, shotsBox, beepBox, startNumberTimer,
// leftPane, rightPane, paneSplitter, progressStrip, ownOrderLabel.
struct MainWindowWidgets {
    // The texts are the main window's, translated as its own.
    Q_DECLARE_TR_FUNCTIONS(quillomate::ui::MainWindow)

  public:
    // Makes them all as children of `window`, laid out as the design has them.
    void Build(QWidget* window, FileSystem& fs, Collation& collation);
    // The options' texts and states as stored, and shown from there.
    FolderSession::StoredOptions ShownOptions() const;
    void ShowOptions(const FolderSession::StoredOptions& options);
    // The count line and the example as a refresh decided them.
    void ShowPreview(const Preview& preview);

    QWidget* left_pane = nullptr;
    QWidget* right_pane = nullptr;
    QSplitter* pane_splitter = nullptr;
    PathEdit* path_edit = nullptr;
    FolderTree* folder_tree = nullptr;
    QTableView* listing_view = nullptr;
    PlanModel* plan_model = nullptr;
    QComboBox* extension_box = nullptr;
    QComboBox* mask_box = nullptr;
    QComboBox* order_box = nullptr;
    SpinEdit* start_number_edit = nullptr;
    QLabel* example_caption = nullptr;
    QLabel* example_label = nullptr;
    QLabel* count_label = nullptr;
    QCheckBox* show_listing_box = nullptr;
    QCheckBox* invert_box = nullptr;
    QCheckBox* replace_box = nullptr;
    QCheckBox* shots_box = nullptr;
    QCheckBox* beep_box = nullptr;
    QPushButton* about_button = nullptr;
    QMenu* about_menu = nullptr;
    QAction* open_error_list_action = nullptr;
    QAction* undo_action = nullptr;
    QAction* undo_step_action = nullptr;  // Ctrl+Z on the window
    QPushButton* add_button = nullptr;
    QPushButton* remove_button = nullptr;
    QPushButton* undo_button = nullptr;
    QTimer* start_number_timer = nullptr;
    // Beside the listing in an own order: how rows are moved, or what
    // Ctrl+Z took back.
    QLabel* own_order_label = nullptr;
    // What long work disables: everything but the progress strip.
    QWidget* options = nullptr;
    QWidget* list_area = nullptr;
    QWidget* button_strip = nullptr;
    ProgressStrip* progress_strip = nullptr;

  private:
    void BuildLeftPane(QWidget* window, FileSystem& fs, Collation& collation);
    void BuildFields();
    void BuildChecks();
    void LayOutOptions();
    void BuildListing(QWidget* window);
    void BuildButtons();
    void BuildMenu(QWidget* window);
    void SetTabOrder();
    // The option fields' labels, until they are laid out.
    QLabel* field_labels_[4] = {};
    QWidget* bevel_ = nullptr;
};

}  // namespace quillomate::ui
