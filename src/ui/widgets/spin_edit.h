#pragma once

#include <QAbstractSpinBox>
#include <cstdint>

namespace quillomate::ui {

// A number field whose text is free: its value is the text read as integer
// text (0 when it is none), nothing clamps or rewrites what was typed, the
// arrow keys and buttons step by 1, typed characters other than digits,
// signs and the decimal separator are refused with a beep, and every change
// of the text raises Changed.
class SpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    // Qt's accessible spin box reads these properties: without them a
    // screen reader hears 0 whatever the field holds.
    Q_PROPERTY(int value READ Value WRITE SetValue NOTIFY Changed USER true)
    Q_PROPERTY(int minimum READ Minimum CONSTANT)
    Q_PROPERTY(int maximum READ Maximum CONSTANT)
    Q_PROPERTY(int stepSize READ StepSize CONSTANT)
  public:
    explicit SpinEdit(QWidget* parent = nullptr);

    std::int32_t Value() const;
    // Writes the value's decimal text; nothing happens when it is shown already.
    void SetValue(std::int32_t value);
    static constexpr std::int32_t Minimum() { return INT32_MIN; }
    static constexpr std::int32_t Maximum() { return INT32_MAX; }
    static constexpr std::int32_t StepSize() { return 1; }
    QString Text() const;
    void SetText(const QString& text);

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

  signals:
    void Changed();

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillomate::ui
