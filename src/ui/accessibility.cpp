#include "ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace quillomate::ui {
namespace {

// Asked once for every class of an object's chain, most derived first:
// answering only for "QWidget" leaves every Qt class its own interface.
QAccessibleInterface* WindowFactory(const QString& class_name, QObject* object) {
    if (class_name != QLatin1String("QWidget") || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (!widget->isWindow()) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void InstallAccessibleFactory() {
    // Qt keeps a factory once, however often it is installed.
    QAccessible::installFactory(WindowFactory);
}

}  // namespace quillomate::ui
