// SPDX-License-Identifier: MIT
#include "cleaning/ContentLoss.h"

#include "cleaning/LostText.h"
#include "cleaning/PageOutline.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <QDataStream>
#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The most kinds of loss a sentence names; the rest are counted.
constexpr qsizetype kNamedLosses = 8;
// The most bytes of lost text quoted.
constexpr qsizetype kSampleBytes = 60;

QString Number(qsizetype n)
{
    return QString::number(n);
}

// The arguments follow the placeholders of each string, so their order differs: elements start
// with the count, attributes with the attribute's name. Where a single loss has a string of its
// own, the count is left out.
QString ItemText(const CContentLoss& loss)
{
    switch (loss.kind) {
    case CContentLoss::Kind::Element:
        return FormatText(Str::LossElements, {Number(loss.count), loss.element});
    case CContentLoss::Kind::EmptyElement:
        return FormatText(Str::LossEmptyElements, {Number(loss.count), loss.element});
    case CContentLoss::Kind::Attribute:
        if (loss.count == 1)
            return FormatText(Str::LossAttribute, {loss.attribute, loss.element});
        return FormatText(Str::LossAttributes, {loss.attribute, Number(loss.count), loss.element});
    case CContentLoss::Kind::Text:
        if (loss.count == 1)
            return FormatText(Str::LossTextOne, {loss.sample});
        return FormatText(Str::LossText, {Number(loss.count), loss.sample});
    }
    return QString();
}

// The first piece of lost text as it reads, its white space back as single spaces.
QString SampleOf(const CPageOutline& outline, const CLostText& lost)
{
    QByteArray sample;
    qsizetype at = lost.firstBegin;
    for (; at < lost.firstEnd && sample.size() < kSampleBytes; ++at) {
        // spaceBefore has an entry for each byte of the outline's text. The first byte's entry is
        // ignored, so that the sample never starts with a space. Spaces put back count towards
        // kSampleBytes.
        if (at > lost.firstBegin && outline.spaceBefore[size_t(at)])
            sample.append(' ');
        sample.append(outline.text[at]);
    }
    // Cut at a character's start, so that no character is shown in part.
    while (at < lost.firstEnd && (static_cast<unsigned char>(outline.text[at]) & 0xC0) == 0x80)
        sample.append(outline.text[at++]);
    QString text = QString::fromUtf8(sample);
    // The ellipsis appears only if part of this piece was left unquoted, not because other lost
    // pieces follow.
    if (at < lost.firstEnd)
        text.append(u'\u2026');
    return text;
}

void CompareElements(const CPageOutline& original, const CPageOutline& cleaned, CLossReport& report)
{
    // Only names from the original are visited, so elements that the rewrite adds are never
    // reported.
    for (auto it = original.elements.cbegin(); it != original.elements.cend(); ++it) {
        const CPageOutline::CElementCount kept = cleaned.elements.value(it.key());
        const qsizetype lost = it->all - kept.all;
        if (lost <= 0)
            continue;
        // Splits the loss into empty elements and others. If five <i>, three of them empty, become
        // two with one empty, three are lost: two empty and one with content. The clamp handles
        // elements that changed between empty and filled: three empty ones that become two filled
        // ones lost one, not three.
        const qsizetype empty = std::clamp<qsizetype>(it->empty - kept.empty, 0, lost);
        const QString name = QString::fromUtf8(it.key());
        if (lost > empty)
            report.losses.append({CContentLoss::Kind::Element, name, QString(), lost - empty, QString()});
        if (empty > 0)
            report.losses.append({CContentLoss::Kind::EmptyElement, name, QString(), empty, QString()});
    }
}

// An attribute counts as lost beyond what the elements lost could have carried.
void CompareAttributes(const CPageOutline& original, const CPageOutline& cleaned, CLossReport& report)
{
    for (auto it = original.attributes.cbegin(); it != original.attributes.cend(); ++it) {
        // The key is the element's name, a space and the attribute's name, so the first space
        // parts them.
        const qsizetype space = it.key().indexOf(' ');
        const QByteArray element = it.key().left(space);
        // Never below 0, or elements added by the rewrite would look like lost attributes.
        const qsizetype elementsLost = std::max<qsizetype>(0, original.elements.value(element).all -
                                                                  cleaned.elements.value(element).all);
        // If ten <td> with eight widths become seven with four, three of the four missing widths
        // may have gone with their elements, and one is reported.
        const qsizetype lost = *it - cleaned.attributes.value(it.key()) - elementsLost;
        if (lost > 0)
            report.losses.append({CContentLoss::Kind::Attribute, QString::fromUtf8(element),
                                  QString::fromUtf8(it.key().mid(space + 1)), lost, QString()});
    }
}

CPageOutline OutlineOf(QByteArrayView page, bool asXml)
{
    return asXml ? OutlineOfXml(page) : OutlineOfHtml(page);
}

} // namespace

QString CLossReport::Sentence() const
{
    if (!compared)
        return QString();
    const QString language = QString::fromLatin1(asXml ? "XML" : "HTML");
    if (!unreadable.isEmpty())
        return FormatText(cleanedUnreadable ? Str::LossCleanedUnreadable : Str::LossPageUnreadable,
                          {language, unreadable});
    if (losses.isEmpty())
        return QString();
    QStringList items;
    // With ten losses, eight are named and LossMore counts the other two. The text loss is last in
    // the list, so it is among the first to be only counted.
    for (qsizetype i = 0; i < std::min(losses.size(), kNamedLosses); ++i)
        items.append(ItemText(losses[i]));
    if (losses.size() > kNamedLosses)
        items.append(FormatText(Str::LossMore, {Number(losses.size() - kNamedLosses)}));
    return FormatText(Str::LossIntro, {items.join(QStringLiteral(", "))});
}

namespace {

CLossReport Compare(const CPageOutline& before, QByteArrayView cleaned, bool asXml)
{
    CLossReport report;
    report.compared = true;
    report.asXml = asXml;
    // compared stays true on both early returns, so LosesContent reports a possible loss when
    // either side cannot be read. If the original failed, the cleaned text is not parsed at all.
    if (!before.failure.isEmpty()) {
        report.unreadable = before.failure;
        return report;
    }
    const CPageOutline after = OutlineOf(cleaned, asXml);
    if (!after.failure.isEmpty()) {
        report.unreadable = after.failure;
        report.cleanedUnreadable = true;
        return report;
    }
    CompareElements(before, after, report);
    CompareAttributes(before, after, report);
    // Stable for people and tests alike: the most first, then by name.
    std::sort(report.losses.begin(), report.losses.end(), [](const CContentLoss& a, const CContentLoss& b) {
        const auto order = [](const CContentLoss& loss) {
            // false sorts before true, which puts both element kinds ahead of attributes; the
            // negated count puts larger losses first. The kind comes last and decides only when
            // one element has equal losses of both element kinds.
            return std::tuple(loss.kind == CContentLoss::Kind::Attribute, -loss.count, loss.element,
                              loss.attribute, loss.kind);
        };
        return order(a) < order(b);
    });
    // Added after the sort, so that text stays behind elements and attributes whatever its count.
    const CLostText text = FindLostText(before.text, after.text);
    if (text.characters > 0)
        report.losses.append(
            {CContentLoss::Kind::Text, QString(), QString(), text.characters, SampleOf(before, text)});
    return report;
}

// Differs from a default report, whose compared is false: here the answer is known, and nothing is
// lost.
CLossReport Unchanged(bool asXml)
{
    CLossReport report;
    report.compared = true;
    report.asXml = asXml;
    return report;
}

} // namespace

// One tree at a time: each outline is taken and its tree freed before the next parse.
CLossReport FindContentLoss(QByteArrayView original, QByteArrayView cleaned, bool asXml)
{
    // Equal bytes need no parse, so even a page that the parser would give up on counts as
    // unchanged.
    if (original == cleaned)
        return Unchanged(asXml);
    return Compare(OutlineOf(original, asXml), cleaned, asXml);
}

CLossCheck::CLossCheck(const QByteArray& original, bool asXml) : m_Original(original), m_AsXml(asXml)
{
    // The thread reads m_Original and m_AsXml through this. Both are declared before m_Outline and
    // so are set by now, and copying is deleted, so the object stays where the thread expects it.
    if (original.size() <= kOverlapBytes)
        m_Outline = std::async(std::launch::async, [this] { return OutlineOf(m_Original, m_AsXml); });
}

CLossCheck::~CLossCheck()
{
    // The thread must be done before the members it reads go away. There is nothing to wait for if
    // the page was too large or Finish has already taken the outline.
    if (m_Outline.valid())
        m_Outline.wait();
}

CLossReport CLossCheck::Finish(QByteArrayView cleaned, bool asXml)
{
    std::optional<CPageOutline> before;
    // get() waits for the thread and empties the future, so a second Finish finds no outline and
    // reads the page again.
    if (m_Outline.valid())
        before = m_Outline.get();
    if (m_Original == cleaned)
        return Unchanged(asXml);
    // Reads the page here if no outline was begun or left, or if it was read as the wrong
    // language.
    if (!before || asXml != m_AsXml)
        before = OutlineOf(m_Original, asXml);
    return Compare(*before, cleaned, asXml);
}

QDataStream& operator<<(QDataStream& out, const CLossReport& report)
{
    // operator>> reads the same fields in the same order, so the two must change together. Sizes
    // go out as qint64 because the width of qsizetype depends on the platform.
    out << report.compared << report.unreadable << report.cleanedUnreadable << report.asXml
        << qint64(report.losses.size());
    for (const CContentLoss& loss : report.losses)
        out << qint32(loss.kind) << loss.element << loss.attribute << qint64(loss.count) << loss.sample;
    return out;
}

QDataStream& operator>>(QDataStream& in, CLossReport& report)
{
    qint64 count = 0;
    in >> report.compared >> report.unreadable >> report.cleanedUnreadable >> report.asXml >> count;
    report.losses.clear();
    // The status test ends the loop once the data runs out, however large the count claims to be.
    // Losses read before a failure stay in the report, so a caller has to check the stream's
    // status.
    for (qint64 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        CContentLoss loss;
        qint32 kind = 0;
        qint64 lossCount = 0;
        in >> kind >> loss.element >> loss.attribute >> lossCount >> loss.sample;
        // Checked before the cast, so that no value outside the enum gets in. The range relies on
        // Element being the first kind and Text the last.
        if (kind < qint32(CContentLoss::Kind::Element) || kind > qint32(CContentLoss::Kind::Text)) {
            in.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        loss.kind = CContentLoss::Kind(kind);
        loss.count = qsizetype(lossCount);
        report.losses.append(std::move(loss));
    }
    return in;
}
