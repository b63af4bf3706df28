#include "document/EditorChangeNotifier.h"

#include <Qsci/qsciscintilla.h>

namespace {

constexpr int kBeforeChange = QsciScintilla::SC_MOD_BEFOREINSERT | QsciScintilla::SC_MOD_BEFOREDELETE;

// Every bit a notice after an insertion or deletion carries: Scintilla passes a notice on
// when any of its bits is in the mask, so all of them must be out.
constexpr int kAfterChange = QsciScintilla::SC_MOD_INSERTTEXT | QsciScintilla::SC_MOD_DELETETEXT |
                             QsciScintilla::SC_PERFORMED_USER | QsciScintilla::SC_PERFORMED_UNDO |
                             QsciScintilla::SC_PERFORMED_REDO | QsciScintilla::SC_MULTISTEPUNDOREDO |
                             QsciScintilla::SC_LASTSTEPINUNDOREDO | QsciScintilla::SC_MULTILINEUNDOREDO |
                             QsciScintilla::SC_STARTACTION;

} // namespace

CEditorChangeNotifier::CEditorChangeNotifier(QsciScintilla& editor) : QObject(&editor), m_Editor(editor)
{
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) { OnModified(type); });
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
}

CEditorChangeNotifier::~CEditorChangeNotifier()
{
    QAccessible::removeActivationObserver(this);
}

int CEditorChangeNotifier::EventMask(bool accessibilityActive)
{
    if (accessibilityActive)
        return QsciScintilla::SC_MODEVENTMASKALL;
    // Style changes carry SC_PERFORMED_USER too and nothing here needs them.
    return (QsciScintilla::SC_MODEVENTMASKALL & ~kAfterChange & ~QsciScintilla::SC_MOD_CHANGESTYLE) |
           kBeforeChange;
}

void CEditorChangeNotifier::accessibilityActiveChanged(bool active)
{
    m_Editor.SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, static_cast<unsigned long>(EventMask(active)));
}

void CEditorChangeNotifier::OnModified(int type)
{
    // The notice before a change comes in either mask; the change is done by the time the
    // event loop runs again.
    if (!(type & kBeforeChange) || m_Pending)
        return;
    m_Pending = true;
    QMetaObject::invokeMethod(this, &CEditorChangeNotifier::Deliver, Qt::QueuedConnection);
}

void CEditorChangeNotifier::Deliver()
{
    m_Pending = false;
    emit changed();
}
