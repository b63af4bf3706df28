// SPDX-License-Identifier: MIT
#include "editor/SourceKind.h"

#include "core/PathCodec.h"

namespace {

SourceKind KindOfExtension(const QString& suffix)
{
    static const QStringList html = {QStringLiteral("htm"),   QStringLiteral("html"), QStringLiteral("xhtml"),
                                     QStringLiteral("shtml"), QStringLiteral("php"),  QStringLiteral("asp"),
                                     QStringLiteral("jsp")};
    static const QStringList xml = {QStringLiteral("xml"), QStringLiteral("xsl"), QStringLiteral("xslt"),
                                    QStringLiteral("svg"), QStringLiteral("rss"), QStringLiteral("atom"),
                                    QStringLiteral("xsd"), QStringLiteral("dtd")};
    const QString lower = suffix.toLower();
    if (html.contains(lower))
        return SourceKind::Html;
    if (xml.contains(lower))
        return SourceKind::Xml;
    return SourceKind::Plain;
}

SourceKind KindOfContent(QByteArrayView bytes)
{
    // Only the start is looked at: a large file is not read twice.
    QByteArray head = bytes.first(std::min<qsizetype>(bytes.size(), 2048)).toByteArray().toLower();
    if (head.startsWith("\xef\xbb\xbf"))
        head.remove(0, 3);
    const QByteArray start = head.trimmed();
    if (head.contains("<!doctype html") || head.contains("<html"))
        return SourceKind::Html;
    if (start.startsWith("<?xml") || start.startsWith("<"))
        return SourceKind::Xml;
    return SourceKind::Plain;
}

} // namespace

SourceKind DetectSourceKind(const QString& path, QByteArrayView bytes)
{
    const SourceKind byName = KindOfExtension(SuffixOf(path));
    return byName != SourceKind::Plain ? byName : KindOfContent(bytes);
}
