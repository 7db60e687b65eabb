// The remove dialog: how many leading characters to strip from every listed
// file, and the remove batch around it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace quillomate::ui {

class SpinEdit;
class TErrorListDlg;
class TForm1;

class TForm3 : public QDialog {
    Q_OBJECT
  public:
    TForm3(TForm1* form1, TErrorListDlg* error_list, QWidget* parent = nullptr);

    QLabel* Label1;
    SpinEdit* SpinEdit1;
    QLabel* Label2;
    QLabel* Label3;
    QPushButton* Button2;
    QPushButton* Button1;

    void FormShow();
    void SpinEdit1Change();
    void Button1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    TForm1* form1_;
    TErrorListDlg* error_list_;
};

}  // namespace quillomate::ui
