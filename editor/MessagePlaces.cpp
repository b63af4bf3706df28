// SPDX-License-Identifier: MIT
#include "editor/MessagePlaces.h"

#include "document/TextChecksum.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"

#include <algorithm>

namespace {
constexpr int kBeforeChange = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
} // namespace

CMessagePlaces::~CMessagePlaces()
{
    Forget();
}

void CMessagePlaces::Take(CSourceEditor& editor, const std::vector<CLineColumn>& places, int tabSize)
{
    std::vector<CLineColumn> unique = places;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    Take(editor, unique, MessageRanges(editor, unique, tabSize));
}

void CMessagePlaces::Take(CSourceEditor& editor, const std::vector<CLineColumn>& places,
                          const std::vector<CByteRange>& ranges)
{
    Forget();
    m_Places.reserve(places.size());
    for (size_t i = 0; i < places.size() && i < ranges.size(); ++i)
        m_Places.push_back({places[i], ranges[i].start, ranges[i].end});
    // Ordered by place, each place once (messages at one place share its range).
    std::sort(m_Places.begin(), m_Places.end(),
              [](const CPlace& a, const CPlace& b) { return a.place < b.place; });
    m_Places.erase(std::unique(m_Places.begin(), m_Places.end(),
                               [](const CPlace& a, const CPlace& b) { return a.place == b.place; }),
                   m_Places.end());
    m_Editor = &editor;
    m_Length = editor.Send(SCI_GETLENGTH);
    m_ChangeConnection = QObject::connect(
        &editor, &CSourceEditor::modified, &editor,
        [this](Scintilla::ModificationFlags type, Scintilla::Position position, Scintilla::Position length) {
            OnChange(int(position), int(type), int(length));
        });
    m_DestroyedConnection = QObject::connect(&editor, &QObject::destroyed, [this] { Forget(); });
}

void CMessagePlaces::Forget()
{
    QObject::disconnect(m_ChangeConnection);
    QObject::disconnect(m_DestroyedConnection);
    m_Editor = nullptr;
    m_Places.clear();
}

bool CMessagePlaces::Holds() const
{
    // Without the notices before each change, or with a length they do not explain, an
    // edit went by unseen: no place can be trusted.
    return m_Editor && (m_Editor->Send(SCI_GETMODEVENTMASK) & kBeforeChange) == kBeforeChange &&
           m_Editor->Send(SCI_GETLENGTH) == m_Length;
}

std::optional<CByteRange> CMessagePlaces::Find(CLineColumn place) const
{
    return Holds() ? Followed(place) : std::nullopt;
}

std::optional<CByteRange> CMessagePlaces::Followed(CLineColumn place) const
{
    const auto it = std::lower_bound(m_Places.begin(), m_Places.end(), place,
                                     [](const CPlace& a, const CLineColumn& b) { return a.place < b; });
    if (it == m_Places.end() || it->place != place || it->gone)
        return std::nullopt;
    return CByteRange{static_cast<int>(it->start), static_cast<int>(it->end)};
}

std::vector<std::optional<CByteRange>>
CMessagePlaces::Locate(CSourceEditor& editor, const QByteArray& checked,
                       const std::vector<CLineColumn>& places,
                       const std::function<std::vector<CLineColumn>()>& all, int tabSize,
                       const std::function<std::vector<CByteRange>()>& rangesOfAll)
{
    if (checked.isEmpty()) {
        const std::vector<CByteRange> ranges = MessageRanges(editor, places, tabSize);
        return {ranges.begin(), ranges.end()};
    }
    const auto found = [&] {
        const bool holds = m_Editor == &editor && Holds();
        std::vector<std::optional<CByteRange>> ranges;
        ranges.reserve(places.size());
        for (const CLineColumn& place : places)
            ranges.push_back(holds ? Followed(place) : std::nullopt);
        return ranges;
    };
    std::vector<std::optional<CByteRange>> ranges = found();
    if (std::all_of(ranges.begin(), ranges.end(), [](const auto& range) { return range.has_value(); }) ||
        TextDigest(EditorBytesInPlace(editor)) != checked)
        return ranges;
    const std::vector<CLineColumn> allPlaces = all();
    const std::vector<CByteRange> known = rangesOfAll ? rangesOfAll() : std::vector<CByteRange>();
    if (known.size() == allPlaces.size() && !known.empty())
        Take(editor, allPlaces, known);
    else
        Take(editor, allPlaces, tabSize);
    return found();
}

void CMessagePlaces::OnChange(int position, int type, int length)
{
    if (!(type & kBeforeChange) || length <= 0)
        return;
    if (type & SC_MOD_BEFOREINSERT) {
        m_Length += length;
        for (CPlace& place : m_Places) {
            // Text typed at a message's start pushes the message on; its range still ends
            // where the next line starts, unless it was empty.
            const bool empty = place.start == position && place.end == position;
            if (place.start >= position)
                place.start += length;
            if (place.end > position || empty)
                place.end += length;
        }
        return;
    }
    m_Length -= length;
    const qint64 deletedEnd = qint64(position) + length;
    for (CPlace& place : m_Places) {
        if (place.start >= position && place.start < deletedEnd)
            place.gone = true;
        else if (place.start >= deletedEnd)
            place.start -= length;
        if (place.end >= deletedEnd)
            place.end -= length;
        else if (place.end > position)
            place.end = position;
    }
}
