// SPDX-License-Identifier: MIT
#include "app/AboutDialog.h"

#include "resources/EditorStrings.h"
#include "resources/Strings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <tidy/tidy.h>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(Str::AboutCaption));
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/icons/images/quillmark.svg")).pixmap(32, 32));
    layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
    const QString lines[] = {
        QString::fromUtf8(Str::AboutVersion),
        QString::fromUtf8(Str::AboutTidyVersion).arg(QString::fromUtf8(tidyLibraryVersion())),
        QString::fromUtf8(Str::AboutLicence), QString::fromUtf8(Str::AboutCredit)};
    int row = 0;
    for (const QString& line : lines) {
        auto* label = new QLabel(line, this);
        label->setWordWrap(true);
        layout->addWidget(label, row++, 1);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, row, 0, 1, 2);
    setMinimumWidth(420);
}
