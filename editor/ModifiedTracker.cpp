// SPDX-License-Identifier: MIT
#include "editor/ModifiedTracker.h"

#include "document/TextChecksum.h"
#include "editor/EditorText.h"
#include "editor/SourceEditor.h"

#include <algorithm>

namespace {

// The saved text is summed in blocks, so an edited stretch is summed from the block
// before it to the block after it.
constexpr qint64 kBlockSize = 4096;

constexpr int kBeforeChange = SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE;
constexpr int kUndoRedo = SC_PERFORMED_UNDO | SC_PERFORMED_REDO;

} // namespace

CModifiedTracker::~CModifiedTracker()
{
    Unwatch();
}

void CModifiedTracker::MarkSaved(CSourceEditor& editor, uint32_t& checksum)
{
    Watch(editor);
    const QByteArrayView bytes = EditorBytesInPlace(editor);
    const qint64 length = bytes.size();
    m_Checkpoints.clear();
    m_Checkpoints.reserve(static_cast<size_t>(length / kBlockSize + 1));
    uint32_t h = 0;
    m_Checkpoints.push_back(h);
    qint64 done = 0;
    for (; length - done >= kBlockSize; done += kBlockSize) {
        h = TextChecksumFrom(h, bytes.data() + done, kBlockSize);
        m_Checkpoints.push_back(h);
    }
    h = TextChecksumFrom(h, bytes.data() + done, static_cast<size_t>(length - done));
    m_BlockDigests.clear();
    m_BlockDigests.reserve((length + kBlockSize - 1) / kBlockSize * kTextDigestSize);
    for (qint64 start = 0; start < length; start += kBlockSize)
        m_BlockDigests += TextDigest(bytes.sliced(start, std::min(kBlockSize, length - start)));

    m_Checksum = h;
    checksum = h;
    m_SavedLength = length;
    m_Length = length;
    m_KeptHead = length;
    m_KeptTail = length;
    editor.Send(SCI_SETSAVEPOINT);
    m_LeftSavePoint = false;
    m_SavePointValid = editor.Send(SCI_GETUNDOCOLLECTION) != 0;
    m_Marked = true;
}

bool CModifiedTracker::IsModified(CSourceEditor& editor, uint32_t checksum) const
{
    const qint64 length = editor.Send(SCI_GETLENGTH);
    if (m_Marked && m_Editor == &editor && checksum == m_Checksum) {
        if (length != m_SavedLength)
            return true;
        if (FactsCurrent(editor, length)) {
            if (AtTrustedSavePoint(editor))
                return false;
            if (EditedStretchDiffers(editor, length))
                return true;
            m_KeptHead = length;
            m_KeptTail = length;
            return false;
        }
    }
    const QByteArrayView bytes = EditorBytesInPlace(editor);
    if (TextChecksum(bytes.data(), static_cast<size_t>(bytes.size())) != checksum)
        return true;
    if (!m_Marked || m_Editor != &editor || checksum != m_Checksum)
        return false;
    return length != m_SavedLength || !BlocksAsSaved(bytes.data(), 0, length);
}

void CModifiedTracker::Watch(CSourceEditor& editor)
{
    if (m_Editor == &editor)
        return;
    Unwatch();
    m_Editor = &editor;
    m_ChangeConnection = QObject::connect(
        &editor, &CSourceEditor::modified, &editor,
        [this](Scintilla::ModificationFlags type, Scintilla::Position position, Scintilla::Position length) {
            OnChange(int(position), int(type), int(length));
        });
    m_SavePointConnection = QObject::connect(&editor, &CSourceEditor::savePointChanged, &editor,
                                             [this](bool dirty) { m_LeftSavePoint = dirty; });
    m_DestroyedConnection = QObject::connect(&editor, &QObject::destroyed, [this] {
        m_Editor = nullptr;
        m_Marked = false;
    });
}

void CModifiedTracker::Unwatch()
{
    for (QMetaObject::Connection* connection :
         {&m_ChangeConnection, &m_SavePointConnection, &m_DestroyedConnection})
        QObject::disconnect(*connection);
    m_Editor = nullptr;
    m_Marked = false;
}

void CModifiedTracker::OnChange(int position, int type, int length)
{
    if (!(type & kBeforeChange))
        return;
    if (m_Editor->Send(SCI_GETUNDOCOLLECTION) == 0)
        m_SavePointValid = false;
    // Before a change of the user's own the save-point notices must agree with the editor:
    // where they do not, the history was emptied after changes and its save point means
    // nothing. The steps of an undo or redo are left out, since its notice comes only at its
    // end; an emptied history has nothing to undo, so a change of the user's comes first.
    if (!(type & kUndoRedo) && (m_Editor->Send(SCI_GETMODIFY) != 0) != m_LeftSavePoint)
        m_SavePointValid = false;

    // Updated before the change: no notice follows it.
    const qint64 before = m_Length;
    m_KeptHead = std::min<qint64>(m_KeptHead, position);
    if (type & SC_MOD_BEFOREINSERT) {
        m_KeptTail = std::min<qint64>(m_KeptTail, before - position);
        m_Length = before + length;
    } else {
        m_KeptTail = std::min<qint64>(m_KeptTail, before - position - length);
        m_Length = before - length;
    }
    m_KeptTail = std::max<qint64>(m_KeptTail, 0);
}

bool CModifiedTracker::FactsCurrent(CSourceEditor& editor, qint64 length) const
{
    const long events = editor.Send(SCI_GETMODEVENTMASK);
    return (events & kBeforeChange) == kBeforeChange && m_Length == length;
}

bool CModifiedTracker::AtTrustedSavePoint(CSourceEditor& editor) const
{
    // Asked during an undo, before its notice, the save point is not trusted: the sums decide.
    return m_SavePointValid && editor.Send(SCI_GETMODIFY) == 0 && !m_LeftSavePoint;
}

bool CModifiedTracker::EditedStretchDiffers(CSourceEditor& editor, qint64 length) const
{
    // Bytes before m_KeptHead and from end on are those saved, at the same places.
    const qint64 end = length - m_KeptTail;
    if (m_KeptHead >= end)
        return false;
    const qint64 firstBlock = m_KeptHead / kBlockSize;
    const qint64 from = firstBlock * kBlockSize;
    const qint64 lastBlock = (end + kBlockSize - 1) / kBlockSize;
    qint64 to = lastBlock * kBlockSize;
    uint32_t expected = 0;
    if (to >= length) {
        to = length;
        expected = m_Checksum;
    } else {
        expected = m_Checkpoints[static_cast<size_t>(lastBlock)];
    }
    // Equal sums at a place after which the bytes are the saved ones give equal checksums;
    // different sums can only come from different bytes.
    const char* data = editor.RangePointer(from, to - from);
    const uint32_t h = TextChecksumFrom(m_Checkpoints[static_cast<size_t>(firstBlock)], data,
                                        static_cast<size_t>(to - from));
    return h != expected || !BlocksAsSaved(data, from, to);
}

bool CModifiedTracker::BlocksAsSaved(const char* data, qint64 from, qint64 to) const
{
    // data holds the bytes [from, to) of a text as long as the saved one; from lies on a
    // block's start, to on a block's start or at the end.
    for (qint64 start = from; start < to; start += kBlockSize) {
        const qint64 size = std::min(kBlockSize, to - start);
        const auto saved =
            QByteArrayView(m_BlockDigests).sliced(start / kBlockSize * kTextDigestSize, kTextDigestSize);
        if (TextDigest(QByteArrayView(data + (start - from), size)) != saved)
            return false;
    }
    return true;
}
