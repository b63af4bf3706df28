#include "engine/Check.h"

#include "core/FileIO.h"
#include "core/TextDigest.h"
#include "engine/TidyConfiguration.h"

#include <optional>

CCheckResult RunCheck(const CCheckRequest& request, const QString& configFileName)
{
    return RunCheck(request, CRunConfiguration::Read(configFileName, false));
}

CCheckResult RunCheck(const CCheckRequest& request, const CRunConfiguration& configuration)
{
    CCheckResult result;
    QByteArray bytes;
    if (request.text) {
        bytes = *request.text;
    } else {
        CFileReadResult file = ReadWholeFile(request.path);
        if (!file.ok) {
            result.outcome = CCheckResult::Outcome::Unreadable;
            result.error = file.error;
            result.textDigest = TextDigest({});
            return result;
        }
        bytes = std::move(file.bytes);
    }
    result.textBytes = bytes.size();
    result.directives = CInlineDirectives::Find(bytes);
    // Which text the messages belong to: the window takes their places only while its
    // editor holds that text.
    result.textDigest = TextDigest(bytes);
    // The text is read for the comparison while Tidy runs.
    std::optional<CLossCheck> loss;
    if (request.wantOutput && request.checkLoss)
        loss.emplace(bytes, IsXmlFileName(request.path));
    result.run = TidyText(bytes, configuration, request.wantOutput, request.path, request.forceOutput);
    if (loss && result.run.hasOutput && result.run.checkedBytes == result.textBytes)
        result.loss = loss->Finish(result.run.output, result.run.asXml);
    result.outcome = result.run.tooDeep ? CCheckResult::Outcome::TooDeep : CCheckResult::Outcome::Checked;
    if (!result.run.notRun.isEmpty()) {
        result.outcome = CCheckResult::Outcome::CannotRun;
        result.failure = result.run.notRun;
    }
    return result;
}
