#include "ui/widgets/spin_edit.h"

#include <QAccessible>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include "engine/text/integer_text.h"
#include "ui/prompts.h"

namespace quillomate::ui {

SpinEdit::SpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    setKeyboardTracking(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textChanged, this, &SpinEdit::Changed);
    // A screen reader follows the value by these events, as it does a QSpinBox's.
    connect(this, &SpinEdit::Changed, this, [this] {
        if (!QAccessible::isActive()) return;
        QAccessibleValueChangeEvent event(this, Value());
        QAccessible::updateAccessibility(&event);
    });
}

std::int32_t SpinEdit::Value() const { return IntegerTextOr(Text().toStdString(), 0); }

void SpinEdit::SetValue(std::int32_t value) { SetText(QString::number(value)); }

QString SpinEdit::Text() const { return lineEdit()->text(); }

void SpinEdit::SetText(const QString& text) {
    if (text != lineEdit()->text()) lineEdit()->setText(text);
}

QValidator::State SpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void SpinEdit::fixup(QString&) const {}

void SpinEdit::stepBy(int steps) {
    const std::int64_t next = std::int64_t{Value()} + steps;
    if (next < INT32_MIN || next > INT32_MAX) return;
    SetValue(static_cast<std::int32_t>(next));
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->ignore();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In a dialog Enter presses the default button; elsewhere it is
            // a refused character.
            if (qobject_cast<QDialog*>(window()) == nullptr) Beep();
            event->ignore();
            return;
        default:
            break;
    }
    const QString text = event->text();
    // Shortcuts such as Ctrl+V are no typed characters: paste is not filtered.
    const bool shortcut =
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Alt with a letter is a mnemonic, or nothing: never a typed character
    // (the line edit inside would take it as one).
    if (!text.isEmpty() && text.front().isPrint() &&
        (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == Qt::AltModifier) {
        event->ignore();
        return;
    }
    if (!text.isEmpty() && !shortcut) {
        const QChar c = text.front();
        const bool control = c.unicode() < 0x20 || c.unicode() == 0x7F;
        const QString separator = QLocale().decimalPoint();
        const bool accepted = control || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                              c == QLatin1Char('+') || c == QLatin1Char('-') ||
                              separator == QString(c);
        if (!accepted) {
            Beep();
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

}  // namespace quillomate::ui
