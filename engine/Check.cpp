#include "engine/Check.h"

#include "core/FileIO.h"
#include "core/TextDigest.h"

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
    // Which text the messages belong to: the window takes their places only while its
    // editor holds that text.
    result.textDigest = TextDigest(bytes);
    result.run = TidyText(bytes, configuration, request.wantOutput, request.path);
    result.outcome = result.run.tooDeep ? CCheckResult::Outcome::TooDeep : CCheckResult::Outcome::Checked;
    return result;
}
