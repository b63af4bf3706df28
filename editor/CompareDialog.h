// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QDialog>

class CSourceEditor;

// The editor's text and Tidy's output side by side before Replace with tidied text, lined up
// row by row: a line beside the line it became, a gap beside a line only the other side has,
// changed rows marked and, within a changed line, the bytes that changed. Replace accepts,
// Cancel leaves the buffer as it is.
class CCompareDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWithinLineIndicator = 8; // the first of the indicators left to programs

    CCompareDialog(const QByteArray& current, const QByteArray& tidied, QWidget* parent);
    int ChangedLines() const { return m_Changed; }
    CSourceEditor* Left() const { return m_Left; }
    CSourceEditor* Right() const { return m_Right; }

private:
    CSourceEditor* m_Left = nullptr;
    CSourceEditor* m_Right = nullptr;
    int m_Changed = 0;
};
