// SPDX-License-Identifier: MIT
#include "editor/GoToLineDialog.h"

#include "resources/EditorStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>

CGoToLineDialog::CGoToLineDialog(int lineCount, int currentLine, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(Str::GoToLineCaption));
    auto* form = new QFormLayout(this);
    m_Line = new QSpinBox(this);
    m_Line->setRange(1, std::max(1, lineCount));
    m_Line->setValue(std::clamp(currentLine, 1, std::max(1, lineCount)));
    m_Line->selectAll();
    form->addRow(QString::fromUtf8(Str::GoToLineLabel).arg(lineCount), m_Line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int CGoToLineDialog::Line() const
{
    return m_Line->value();
}
