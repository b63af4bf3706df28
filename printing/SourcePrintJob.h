// SPDX-License-Identifier: MIT
#pragma once

#include "printing/PrintJob.h"

#include <QDateTime>
#include <QFont>
#include <QString>

class CSourceEditor;

// Prints the editor's text: every page gets a header with the file name, the page
// number and a red rule, and, while the file exists on disk, a footer with a red rule
// and the file's modification time.
class CSourcePrintJob : public CPrintJob
{
public:
    explicit CSourcePrintJob(QPrinter* pDC);

    QFont m_Font;                       // the print font
    QString m_FileName;                 // the buffer's path (may be empty)
    CSourceEditor* m_pSource = nullptr; // not owned

protected:
    void DecoratePage() override;
    void SelectFont() override;

private:
    void DrawHeader();
    void DrawFooter(const QDateTime& modified);
    QPen RulePen() const;
};
