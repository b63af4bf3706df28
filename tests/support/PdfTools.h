// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading printed PDFs back with poppler's tools.
namespace PdfTools {
// The program's standard output, or nothing when it failed (the failure is logged).
QByteArray Run(const QString& program, const QStringList& args);
// The page count pdfinfo reports, or -1.
int PageCount(const QString& pdf);
} // namespace PdfTools
