#pragma once

#include <QByteArray>
#include <QDialog>

class CSourceEditor;

// The editor's text and Tidy's output side by side, changed lines marked on each side,
// before Replace with tidied text: Replace accepts, Cancel leaves the buffer as it is.
class CCompareDialog : public QDialog
{
    Q_OBJECT
public:
    CCompareDialog(const QByteArray& current, const QByteArray& tidied, QWidget* parent);
    int ChangedLines() const { return m_Changed; }
    CSourceEditor* Left() const { return m_Left; }
    CSourceEditor* Right() const { return m_Right; }

private:
    CSourceEditor* m_Left = nullptr;
    CSourceEditor* m_Right = nullptr;
    int m_Changed = 0;
};
