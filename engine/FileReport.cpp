#include "engine/FileReport.h"

#include "cleaning/HtmlProfile.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <algorithm>

namespace {

QString ErrorTextOf(const CCheckResult& result)
{
    switch (result.outcome) {
    case CCheckResult::Outcome::Unreadable:
        return ErrorText(result.error);
    case CCheckResult::Outcome::TooDeep:
        return QString::fromUtf8(Str::NestedTooDeeply);
    case CCheckResult::Outcome::WorkerFailed:
        return FormatText(Str::CheckerStopped, {result.failure});
    case CCheckResult::Outcome::ConfigurationCrashed:
        return FormatText(Str::ConfigurationCrashedFile, {result.failure});
    case CCheckResult::Outcome::TimedOut:
        return FormatText(Str::TookTooLong, {result.failure});
    case CCheckResult::Outcome::CannotRun:
        return FormatText(Str::NotCheckedBecause, {result.failure});
    default:
        return QString();
    }
}

// What may hide a message of the run, in the order asked: the page's own comments, the
// profile, the filter list.
struct CHiding
{
    const CInlineDirectives* directives = nullptr;
    const CHtmlProfile* profile = nullptr;
    const CReportParser::HiddenTest& isFiltered;

    HiddenBy Of(const CMessageRecord& record) const
    {
        if (directives && directives->Silences(record.key, record.message.Line))
            return HiddenBy::Inline;
        if (profile && profile->Allows(record.key, record.arguments))
            return HiddenBy::Profile;
        if (isFiltered && isFiltered(record.message.Text))
            return HiddenBy::FilterList;
        return HiddenBy::None;
    }
};

void Keep(CFileReport& report, const CMessageRecord& record, const CHiding& hiding, DisplayTexts displayTexts)
{
    CReportedMessage kept;
    static_cast<CMessageRecord&>(kept) = record;
    if (displayTexts == DisplayTexts::Made)
        kept.displayText = record.message.DisplayText();
    kept.hidden = hiding.Of(record);
    if (kept.hidden == HiddenBy::None)
        report.state = std::max(report.state, record.kind);
    report.messages.append(std::move(kept));
}

} // namespace

qsizetype CFileReport::ShownCount() const
{
    return std::count_if(messages.begin(), messages.end(),
                         [](const CReportedMessage& m) { return m.IsShown(); });
}

qsizetype CFileReport::HiddenCount(HiddenBy reason) const
{
    return std::count_if(messages.begin(), messages.end(),
                         [reason](const CReportedMessage& m) { return m.hidden == reason; });
}

CFileReport FileReportOf(const CCheckResult& result, const CReportParser::HiddenTest& isFiltered,
                         DisplayTexts displayTexts, const CHtmlProfile* profile)
{
    CFileReport report;
    if (result.outcome == CCheckResult::Outcome::NotRun)
        return report;
    if (result.outcome != CCheckResult::Outcome::Checked) {
        report.errorText = ErrorTextOf(result);
        report.state = Kind::Error;
        return report;
    }
    report.messages.reserve(result.run.messages.size() + 1);
    const CHiding hiding{result.directives.IsEmpty() ? nullptr : &result.directives, profile, isFiltered};
    for (const CMessageRecord& record : result.run.messages)
        Keep(report, record, hiding, displayTexts);
    if (result.run.checkedBytes < result.textBytes) {
        CMessageRecord partly;
        partly.message.Text = FormatText(Str::PartlyChecked, {QString::number(result.run.checkedBytes),
                                                              QString::number(result.textBytes)});
        partly.kind = MessageKind(partly.message.Text);
        Keep(report, partly, CHiding{nullptr, nullptr, isFiltered}, displayTexts);
    }
    if (report.state == Kind::None)
        report.state = Kind::Clean;
    return report;
}
