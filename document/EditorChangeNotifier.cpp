#include "document/EditorChangeNotifier.h"

#include <QAccessibleWidget>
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

// Editors given a notifier carry this property: only they get the plain accessible object.
const char* const kQuietAccessible = "quillmarkQuietAccessible";

// Asked before QScintilla's factory (the last one installed is asked first).
QAccessibleInterface* QuietAccessible(const QString&, QObject* object)
{
    if (QAccessible::isActive() || !object || !object->isWidgetType() ||
        !object->property(kQuietAccessible).toBool())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

void InstallQuietAccessible()
{
    // After QScintilla's own factory, which the first editor installed.
    static const bool installed = [] {
        QAccessible::installFactory(QuietAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

CEditorChangeNotifier::CEditorChangeNotifier(QsciScintilla& editor) : QObject(&editor), m_Editor(editor)
{
    connect(&editor, &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) { OnModified(type); });
    editor.setProperty(kQuietAccessible, true);
    InstallQuietAccessible();
    QAccessible::installActivationObserver(this);
    accessibilityActiveChanged(QAccessible::isActive());
    RenewAccessible();
}

CEditorChangeNotifier::~CEditorChangeNotifier()
{
    QAccessible::removeActivationObserver(this);
}

int CEditorChangeNotifier::EventMask(bool accessibilityActive)
{
    if (accessibilityActive)
        return QsciScintilla::SC_MODEVENTMASKALL;
    // Style, indicator and marker changes carry SC_PERFORMED_USER too and nothing here needs
    // them; marking thousands of messages or matches would send a notice for each.
    return (QsciScintilla::SC_MODEVENTMASKALL & ~kAfterChange & ~QsciScintilla::SC_MOD_CHANGESTYLE &
            ~QsciScintilla::SC_MOD_CHANGEINDICATOR & ~QsciScintilla::SC_MOD_CHANGEMARKER) |
           kBeforeChange;
}

void CEditorChangeNotifier::accessibilityActiveChanged(bool active)
{
    m_Editor.SendScintilla(QsciScintilla::SCI_SETMODEVENTMASK, static_cast<unsigned long>(EventMask(active)));
    RenewAccessible();
}

void CEditorChangeNotifier::RenewAccessible()
{
    // Asking makes one when there is none yet; either way the next question makes a fresh one.
    if (QAccessibleInterface* current = QAccessible::queryAccessibleInterface(&m_Editor))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(current));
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
