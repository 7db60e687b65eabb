// A label of one line that ends its text in "…" where its room is shorter
// than the text, rather than cutting it mid-word; the whole text is then its
// tooltip (and always what a screen reader reads).
#pragma once

#include <QLabel>

namespace quillomate::ui {

class ElidingLabel : public QLabel {
    Q_OBJECT
  public:
    using QLabel::QLabel;
    // The text as the label shows it in its width now.
    QString ShownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillomate::ui
