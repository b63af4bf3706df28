// SPDX-License-Identifier: MIT
#include "engine/Check.h"

#include "core/FileIO.h"
#include "core/TextDigest.h"
#include "engine/TidyConfiguration.h"

#include <future>
#include <optional>

namespace {
constexpr qsizetype kDigestBesideBytes = qsizetype(64) * 1024;
} // namespace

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
    // editor holds that text. A large text's digest is made while Tidy runs, on a thread
    // of its own: on a page of 100 KB it is about a twentieth of the check, far more than
    // starting a thread (where none can start, it is made when asked for).
    std::future<QByteArray> digest;
    if (bytes.size() >= kDigestBesideBytes)
        digest =
            std::async(std::launch::async | std::launch::deferred, [&bytes] { return TextDigest(bytes); });
    else
        result.textDigest = TextDigest(bytes);
    // The text is read for the comparison while Tidy runs.
    std::optional<CLossCheck> loss;
    if (request.wantOutput && request.checkLoss)
        loss.emplace(bytes, IsXmlFileName(request.path));
    result.run = TidyText(bytes, configuration, request.wantOutput, request.path, request.forceOutput);
    if (digest.valid())
        result.textDigest = digest.get();
    if (loss && result.run.hasOutput && result.run.checkedBytes == result.textBytes)
        result.loss = loss->Finish(result.run.output, result.run.asXml);
    result.outcome = result.run.tooDeep ? CCheckResult::Outcome::TooDeep : CCheckResult::Outcome::Checked;
    if (!result.run.notRun.isEmpty()) {
        result.outcome = CCheckResult::Outcome::CannotRun;
        result.failure = result.run.notRun;
    }
    return result;
}
