#include "engine/Check.h"

#include "core/FileIO.h"

CCheckResult RunCheck(const CCheckRequest& request, const QString& configFileName)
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
            return result;
        }
        bytes = std::move(file.bytes);
    }
    result.textBytes = bytes.size();
    result.run = TidyText(bytes, configFileName, request.wantOutput, request.path);
    result.outcome = result.run.tooDeep ? CCheckResult::Outcome::TooDeep : CCheckResult::Outcome::Checked;
    return result;
}
