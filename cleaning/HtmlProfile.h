#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The HTML profile: what the HTML Living Standard allows but libtidy calls proprietary or
// does not know, read from a small list (cleaning/html-profile.txt, compiled in). A message
// of libtidy's, by its key and arguments, that says no more than that is one the profile
// leaves out; any other message, and the same message where the standard does not allow it
// (another element, another value), stays.
class CHtmlProfile
{
public:
    // The list compiled in.
    static const CHtmlProfile& Standard();
    // A list of that form; the lines it cannot read are named in errors.
    static CHtmlProfile FromText(QByteArrayView text, QStringList* errors = nullptr);

    // True when the message only says what the standard allows: PROPRIETARY_ATTRIBUTE
    // ("<div>", "popover"), BAD_ATTRIBUTE_VALUE ("<form>", "method", "dialog"), UNKNOWN_ELEMENT,
    // UNKNOWN_ELEMENT_LOOKS_CUSTOM and PROPRIETARY_ELEMENT ("<search>", which libtidy calls not
    // approved when it is told of it), DISCARDING_UNEXPECTED of such an
    // element's tags, and CUSTOM_TAG_DETECTED, the note of a run told of custom elements.
    bool Allows(QByteArrayView key, const QStringList& arguments) const;

    // A name the standard gives to custom elements: a lower-case letter first, a hyphen, no
    // upper-case letter, and none of the names SVG and MathML took.
    static bool IsCustomElementName(QStringView name);

private:
    bool AllowsElement(QStringView name) const;

    QSet<QString> m_GlobalAttributes;
    QSet<QString> m_Attributes; // "element attribute"
    QSet<QString> m_Values;     // "element attribute value"
    QSet<QString> m_Elements;
    bool m_CustomElements = false;
};
