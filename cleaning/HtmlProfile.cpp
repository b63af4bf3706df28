#include "cleaning/HtmlProfile.h"

#include <QFile>
#include <algorithm>

namespace {

// "<div>" and "</div>" name the element div; any other text names none.
QStringView TagName(const QString& argument)
{
    QStringView name(argument);
    if (!name.startsWith(u'<') || !name.endsWith(u'>'))
        return {};
    name = name.sliced(1, name.size() - 2);
    return name.startsWith(u'/') ? name.sliced(1) : name;
}

QString Key(std::initializer_list<QStringView> parts)
{
    QString key;
    for (QStringView part : parts) {
        if (!key.isEmpty())
            key += u' ';
        key += part.toString().toLower();
    }
    return key;
}

} // namespace

const CHtmlProfile& CHtmlProfile::Standard()
{
    static const CHtmlProfile profile = [] {
        QFile file(QStringLiteral(":/cleaning/html-profile.txt"));
        return file.open(QIODevice::ReadOnly) ? FromText(file.readAll()) : CHtmlProfile();
    }();
    return profile;
}

CHtmlProfile CHtmlProfile::FromText(QByteArrayView text, QStringList* errors)
{
    CHtmlProfile profile;
    int number = 0;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        ++number;
        const QString trimmed = QString::fromUtf8(line).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QStringList words = trimmed.split(u' ', Qt::SkipEmptyParts);
        const QString& rule = words.first();
        bool read = true;
        if (rule == QLatin1String("attribute") && words.size() >= 3) {
            for (const QString& element : words[1].split(u','))
                for (qsizetype i = 2; i < words.size(); ++i) {
                    if (element == QLatin1String("*"))
                        profile.m_GlobalAttributes.insert(words[i].toLower());
                    else
                        profile.m_Attributes.insert(Key({element, words[i]}));
                }
        } else if (rule == QLatin1String("value") && words.size() == 4) {
            profile.m_Values.insert(Key({words[1], words[2], words[3]}));
        } else if (rule == QLatin1String("element") && words.size() == 2) {
            profile.m_Elements.insert(words[1].toLower());
        } else if (rule == QLatin1String("custom-elements") && words.size() == 1) {
            profile.m_CustomElements = true;
        } else {
            read = false;
        }
        if (!read && errors)
            errors->append(QStringLiteral("line %1: %2").arg(number).arg(trimmed));
    }
    return profile;
}

bool CHtmlProfile::Allows(QByteArrayView key, const QStringList& arguments) const
{
    const QStringView element = TagName(arguments.value(0));
    if (element.isEmpty())
        return false;
    if (key == "PROPRIETARY_ATTRIBUTE" && arguments.size() == 2)
        return m_GlobalAttributes.contains(arguments[1].toLower()) ||
               m_Attributes.contains(Key({element, arguments[1]}));
    if (key == "BAD_ATTRIBUTE_VALUE" && arguments.size() == 3)
        return m_Values.contains(Key({element, arguments[1], arguments[2]}));
    if ((key == "UNKNOWN_ELEMENT" || key == "UNKNOWN_ELEMENT_LOOKS_CUSTOM" || key == "PROPRIETARY_ELEMENT" ||
         key == "DISCARDING_UNEXPECTED") &&
        arguments.size() == 1)
        return AllowsElement(element);
    // What libtidy notes when it is told of custom elements, as the profile's run tells it.
    if (key == "CUSTOM_TAG_DETECTED")
        return m_CustomElements && IsCustomElementName(element.toString().toLower());
    return false;
}

bool CHtmlProfile::AllowsElement(QStringView name) const
{
    // Tag names are read without case, as an HTML parser reads them.
    const QString lower = name.toString().toLower();
    return m_Elements.contains(lower) || (m_CustomElements && IsCustomElementName(lower));
}

bool CHtmlProfile::IsCustomElementName(QStringView name)
{
    static const QStringList taken{"annotation-xml", "color-profile",    "font-face",      "font-face-src",
                                   "font-face-uri",  "font-face-format", "font-face-name", "missing-glyph"};
    if (name.isEmpty() || name[0] < u'a' || name[0] > u'z' || !name.contains(u'-') || taken.contains(name))
        return false;
    // The standard's characters of such names: ASCII lower case, digits, "-", ".", "_", and
    // most characters past ASCII.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'_' ||
               c.unicode() >= 0xB7;
    });
}
