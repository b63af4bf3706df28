#include "check/CheckRun.h"

#include "core/FileIO.h"
#include "engine/TidyRun.h"

CCheckRun::CCheckRun(const QString& configFileName, CReportParser::HiddenTest isHidden, bool wantOutput, int)
    : m_Config(configFileName), m_IsHidden(std::move(isHidden)), m_WantOutput(wantOutput)
{
}

void CCheckRun::Run(const QList<CCheckRequest>& requests,
                    const std::function<void(qsizetype, CCheckResult&&)>& done)
{
    for (qsizetype i = 0; i < requests.size(); ++i) {
        CCheckResult result;
        QByteArray text = requests[i].text;
        if (!requests[i].isText) {
            CFileReadResult file = ReadWholeFile(requests[i].path);
            result.readable = file.ok;
            result.error = file.error;
            text = std::move(file.bytes);
        }
        if (result.readable) {
            const CTidyRunResult run = TidyText(text, m_Config, m_WantOutput);
            result.state = Kind::Clean;
            CReportParser::ParseReport(
                run.report, m_IsHidden, [&result](const CTidyMessage& message, const QString&, int kind) {
                    result.messages.append({message.Line, message.Column, kind, message.Text});
                    result.state = std::max(result.state, kind);
                });
            result.partial = text.contains('\0');
            result.hasOutput = run.hasOutput;
            result.output = run.output;
            if (m_WantOutput)
                result.text = text;
        }
        done(i, std::move(result));
    }
}
