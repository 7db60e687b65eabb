// The main window: folder tree and path box on the left, the options, the
// preview and the batch buttons on the right.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "engine/listing.h"
#include "platform/file_system.h"
#include "settings/settings_store.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListView;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QTimer;

namespace quillomate::ui {

class FolderTree;
class OrderedListModel;
class SpinEdit;
class TErrorListDlg;
class TForm3;

// A line edit that tells when a mouse button is released over it, after its
// own handling of the release.
class PathEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;
  signals:
    void MouseUp();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What the window needs of its surroundings; tests give their own folders.
struct Environment {
    FileSystem& fs;
    Collation& collation;
    std::string desktop;  // the folder the tree's start root stands for
    std::string home;
};

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(const Environment& environment, QWidget* parent = nullptr);
    ~TForm1() override;

    // The two other windows, created after this one.
    void SetWindows(TErrorListDlg* error_list, TForm3* form3);
    // Shows the window in the state that the settings gave it.
    void ShowInLoadedState();

    QWidget* Panel1;
    QWidget* Panel2;
    FolderTree* Tree;
    QSplitter* Splitter1;
    QWidget* Panel3;
    PathEdit* Path;
    QWidget* Panel4;
    Listing FileList;
    QListView* List;
    QWidget* Panel5;
    QComboBox* FilterEd;
    QComboBox* MaskEd;
    QComboBox* OrderPop;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    SpinEdit* StartNum;
    QLabel* Label6;
    QLabel* ExampleLabel;
    QFrame* Bevel1;
    QLabel* Label7;
    QCheckBox* ShowListCheckBox;
    QPushButton* Button1;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    QAction* AvaaVirhelista1;
    QWidget* Panel6;
    QPushButton* Btn;
    QCheckBox* CheckBox1;
    QPushButton* Button2;
    QCheckBox* CheckBox2;
    QLabel* Label1;

    bool BeepWhenReady = false;
    bool PathSyncing = false;
    std::unique_ptr<quillomate::SettingsStore> SettingsStore;

    void FormCreate();
    void FormResize();
    void Splitter1Moved();
    void PathChange();
    void TreeChange();
    void PathMouseUp();
    void BtnClick();
    void StartNumChange();
    void FilterEdChange();
    void MaskEdChange();
    void OrderPopChange();
    void TreeClick();
    void TreeKeyPress();
    void ShowListCheckBoxClick();
    void Button1Click();
    void Timer1Timer();
    void AvaaVirhelista1Click();
    void FormClose();
    void Button2Click();
    void CheckBox2Click();

    void SaveSettings();
    void LoadSettings();
    void UpdateCaption();
    void RefreshListing();

    // The ordered list as the last refresh left it, with its folder.
    const OrderedList& OrderedNames() const;
    // A fresh read of the tree's selected folder.
    void RereadListing();
    // The window state the settings gave: 0 normal, 1 minimized, 2 maximized.
    int LoadedWindowState() const { return loaded_state_; }

  signals:
    void Closed();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildComponents();
    void ConnectHandlers();
    // The stored bounds are the outer rectangle; the frame's size is known
    // only once the window system has framed the window.
    void FitLoadedBounds();

    Environment environment_;
    OrderedListModel* list_model_ = nullptr;
    TErrorListDlg* error_list_ = nullptr;
    TForm3* form3_ = nullptr;
    int loaded_state_ = 0;
    bool list_was_visible_ = false;
    std::optional<QRect> loaded_bounds_;
};

}  // namespace quillomate::ui
