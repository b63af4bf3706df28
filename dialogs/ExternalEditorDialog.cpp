// SPDX-License-Identifier: MIT
#include "dialogs/ExternalEditorDialog.h"

#include "resources/EditorStrings.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CExternalEditorDialog::CExternalEditorDialog(const QString& commandLine, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(Str::ExternalEditorCaption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QString::fromUtf8(Str::ExternalEditorLabel), this);
    label->setWordWrap(true);
    m_CommandLine = new QLineEdit(commandLine, this);
    m_CommandLine->setPlaceholderText(QString::fromUtf8(Str::ExternalEditorExample));
    m_CommandLine->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    label->setBuddy(m_CommandLine);
    layout->addWidget(label);
    layout->addWidget(m_CommandLine);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString CExternalEditorDialog::CommandLine() const
{
    return m_CommandLine->text().trimmed();
}
