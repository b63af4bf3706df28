// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QPrinter;
class CSourceEditor;

// The font that prints as large as `screenFont` shows: point sizes are the same on any
// device; a size in pixels is scaled from the screen's resolution to the printer's.
QFont PrinterFont(const QFont& screenFont, int printerDpi, int screenDpi);

// Prints the editor's whole text; returns the number of pages printed. An empty text
// starts no job and prints nothing (0). Negative: the printer could not be opened or
// reported a failure, or the text did not fit the page (the printout is incomplete).
// markMessages marks the file's messages bold in the colour given: black or red for
// the paper, then red again for the screen.
int PrintSource(QPrinter& printer, CSourceEditor& editor, const QString& fileName, const QFont& printFont,
                const std::function<void(const QColor&)>& markMessages);
