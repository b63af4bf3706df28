// SPDX-License-Identifier: MIT
#pragma once

#include <ScintillaEditBase.h>

#include <QColor>
#include <QString>

class QFont;
class QImage;

// The editor control: Scintilla's own Qt widget, with the few conveniences the rest of the code
// uses (margins, markers, the font, text and positions). Everything else is asked of Scintilla
// with its own messages through Send. Positions are byte offsets into the text.
class CSourceEditor : public ScintillaEditBase
{
    Q_OBJECT
public:
    explicit CSourceEditor(QWidget* parent = nullptr);

    // NOLINTNEXTLINE(bugprone-virtual-near-miss): ours, beside Scintilla's own send(), not an override
    sptr_t Send(unsigned int message, uptr_t wParam = 0, sptr_t lParam = 0) const
    {
        return send(message, wParam, lParam);
    }
    // A message whose second argument is a pointer (a text, a structure).
    template <typename T> sptr_t Send(unsigned int message, uptr_t wParam, const T* lParam) const
    {
        return send(message, wParam, reinterpret_cast<sptr_t>(lParam));
    }
    // A colour as Scintilla takes it.
    static sptr_t Bgr(const QColor& colour);

    qint64 Length() const { return Send(SCI_GETLENGTH); }
    bool HasLexer() const { return Send(SCI_GETLEXER) != 0; }
    // The bytes [start, start + length) in place, valid until the text next changes; the gap in
    // Scintilla's buffer is moved out of that range only.
    const char* RangePointer(qint64 start, qint64 length) const;
    int Lines() const { return int(Send(SCI_GETLINECOUNT)); }
    // The selection as text: UTF-8 decoded where the text is UTF-8, else one byte per character.
    QString SelectedText() const;
    // The caret's line and its character within the line, both from 0.
    void CaretLineIndex(int& line, int& index) const;

    // Modified since the last save point (SetSavePoint).
    bool IsModified() const { return Send(SCI_GETMODIFY) != 0; }
    void SetSavePoint() { Send(SCI_SETSAVEPOINT); }
    bool IsReadOnly() const { return Send(SCI_GETREADONLY) != 0; }
    void SetReadOnly(bool readOnly) { Send(SCI_SETREADONLY, readOnly ? 1 : 0); }

    // Every style drawn in font's face and size (one fixed-width face: Scintilla then lays lines
    // out by multiplying); the widget's font() is font too. Styles set since are reset.
    void SetTextFont(const QFont& font);

    int MarginWidth(int margin) const { return int(Send(SCI_GETMARGINWIDTHN, uptr_t(margin))); }
    void SetMarginWidth(int margin, int pixels) { Send(SCI_SETMARGINWIDTHN, uptr_t(margin), pixels); }
    // A marker drawn as the image (scaled by nothing: shown at its own size).
    void DefineImageMarker(int marker, const QImage& image);

    int Zoom() const { return int(Send(SCI_GETZOOM)); }
    void ZoomTo(int zoom) { Send(SCI_SETZOOM, static_cast<uptr_t>(zoom)); }
    void ZoomIn(int steps = 1) { ZoomTo(Zoom() + steps); }
};
