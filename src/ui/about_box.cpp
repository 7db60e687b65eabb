/*
 * Builds the About text as a list of lines and hands it to ShowMessage as one string, joined by
 * carriage returns.
 */
#include "ui/about_box.h"

#include <QStringList>

#include "ui/prompts.h"

namespace quillomate::ui {

void AboutBox::Show(QWidget* parent) {
    // An empty QString() makes a blank line. The version is put in after translation, so a
    // translated text must keep its %1. The line without tr() reads the same in every language.
    const QStringList lines = {
        tr("Quillomate %1 - Leading numbers for your files").arg(kVersionText),
        tr("English version"),
        QString(),
        QStringLiteral("Quillomate, 2026"),
        tr("Contact: see the README of the program"),
        tr("Homepage: see the README of the program"),
        QString(),
        tr("Any constructive feedback is welcome!"),
        QString(),
        tr("WARNING: If two or more files have the same modified date and time, they will be "
           "sorted (among others) alphabetically (of course, to the position they belong to). "
           "Windows Explorer acts in this case so that the files with the same date will be "
           "sorted by creation date."),
        QString(),
        tr("Right-click the About-button for showing the error list."),
    };
    ShowMessage(parent, lines.join(QLatin1Char('\r')));
}

}  // namespace quillomate::ui
