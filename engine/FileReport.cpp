#include "engine/FileReport.h"

#include "core/TextFormat.h"
#include "resources/Strings.h"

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
    default:
        return QString();
    }
}

void Keep(CFileReport& report, const CTidyMessage& message, const QString& display, int kind)
{
    report.messages.append({message, display, kind});
    report.state = std::max(report.state, kind);
}

} // namespace

CFileReport FileReportOf(const CCheckResult& result, const CReportParser::HiddenTest& isHidden)
{
    CFileReport report;
    if (result.outcome == CCheckResult::Outcome::NotRun)
        return report;
    if (result.outcome != CCheckResult::Outcome::Checked) {
        report.errorText = ErrorTextOf(result);
        report.state = Kind::Error;
        return report;
    }
    CReportParser::ParseReport(result.run.report, isHidden,
                               [&report](const CTidyMessage& message, const QString& display, int kind) {
                                   Keep(report, message, display, kind);
                               });
    if (result.run.checkedBytes < result.textBytes) {
        CTidyMessage partly;
        partly.Text = FormatText(Str::PartlyChecked, {QString::number(result.run.checkedBytes),
                                                      QString::number(result.textBytes)});
        if (!isHidden || !isHidden(partly.Text))
            Keep(report, partly, partly.DisplayText(), MessageKind(partly.DisplayText()));
    }
    if (report.state == Kind::None)
        report.state = Kind::Clean;
    return report;
}
