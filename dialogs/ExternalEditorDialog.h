// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QLineEdit;

// Asks for the command line that opens a file in another editor, with the placeholders it
// may hold said beside it.
class CExternalEditorDialog : public QDialog
{
    Q_OBJECT
public:
    CExternalEditorDialog(const QString& commandLine, QWidget* parent);
    QString CommandLine() const;
    QLineEdit* Field() const { return m_CommandLine; }

private:
    QLineEdit* m_CommandLine = nullptr;
};
