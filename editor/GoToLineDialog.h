// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QSpinBox;

// Asks for a line number between 1 and the text's line count.
class CGoToLineDialog : public QDialog
{
    Q_OBJECT
public:
    CGoToLineDialog(int lineCount, int currentLine, QWidget* parent);
    int Line() const; // from 1
    QSpinBox* Field() const { return m_Line; }

private:
    QSpinBox* m_Line = nullptr;
};
