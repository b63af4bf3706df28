// SPDX-License-Identifier: MIT
#include "editor/SourceEditor.h"

#include "editor/EditorAccessible.h"

#include <QFont>
#include <QImage>
#include <cmath>

CSourceEditor::CSourceEditor(QWidget* parent) : ScintillaEditBase(parent)
{
    // No line wrap, and no margins but those the window asks for.
    Send(SCI_SETWRAPMODE, SC_WRAP_NONE);
    for (int margin = 0; margin < int(Send(SCI_GETMARGINS)); ++margin)
        SetMarginWidth(margin, 0);
    new CEditorAccessibility(*this);
}

sptr_t CSourceEditor::Bgr(const QColor& colour)
{
    return sptr_t(colour.red()) | sptr_t(colour.green()) << 8 | sptr_t(colour.blue()) << 16;
}

const char* CSourceEditor::RangePointer(qint64 start, qint64 length) const
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): Scintilla answers the pointer as its integer
    return reinterpret_cast<const char*>(Send(SCI_GETRANGEPOINTER, uptr_t(start), sptr_t(length)));
}

QString CSourceEditor::SelectedText() const
{
    const sptr_t start = Send(SCI_GETSELECTIONSTART);
    const sptr_t end = Send(SCI_GETSELECTIONEND);
    if (end <= start)
        return {};
    const QByteArrayView bytes(RangePointer(start, end - start), end - start);
    return Send(SCI_GETCODEPAGE) == SC_CP_UTF8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

void CSourceEditor::CaretLineIndex(int& line, int& index) const
{
    const sptr_t caret = Send(SCI_GETCURRENTPOS);
    line = int(Send(SCI_LINEFROMPOSITION, uptr_t(caret)));
    index = int(Send(SCI_COUNTCHARACTERS, uptr_t(Send(SCI_POSITIONFROMLINE, uptr_t(line))), caret));
}

void CSourceEditor::SetTextFont(const QFont& font)
{
    setFont(font);
    const QByteArray family = font.family().toUtf8();
    // Scintilla takes sizes in points; a size in pixels is converted at this widget's resolution.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / logicalDpiY();
    Send(SCI_STYLESETFONT, STYLE_DEFAULT, family.constData());
    Send(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, std::lround(points * SC_FONT_SIZE_MULTIPLIER));
    Send(SCI_STYLESETWEIGHT, STYLE_DEFAULT, font.weight() >= QFont::Bold ? SC_WEIGHT_BOLD : SC_WEIGHT_NORMAL);
    Send(SCI_STYLESETITALIC, STYLE_DEFAULT, font.italic() ? 1 : 0);
    // Every character of a style then has one width: a line is laid out by multiplying, not by
    // measuring each piece of it.
    Send(SCI_STYLESETCHECKMONOSPACED, STYLE_DEFAULT, 1);
    Send(SCI_STYLECLEARALL);
}

void CSourceEditor::DefineImageMarker(int marker, const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    Send(SCI_RGBAIMAGESETWIDTH, uptr_t(rgba.width()));
    Send(SCI_RGBAIMAGESETHEIGHT, uptr_t(rgba.height()));
    // Scintilla reads the pixels row after row with no padding: the bytes of each line in turn.
    QByteArray pixels;
    pixels.reserve(qsizetype(rgba.width()) * rgba.height() * 4);
    for (int y = 0; y < rgba.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(rgba.constScanLine(y)), qsizetype(rgba.width()) * 4);
    Send(SCI_MARKERDEFINERGBAIMAGE, uptr_t(marker), pixels.constData());
}
