// SPDX-License-Identifier: MIT
#include "app/WorkTexts.h"

#include "core/FolderWalk.h"
#include "core/PathCodec.h"
#include "core/TextFormat.h"
#include "resources/Strings.h"

#include <cerrno>

namespace WorkTexts {

QString Tidying(const CTidyRunFlow::CProgress& p)
{
    const auto n = [](qsizetype count) { return QString::number(count); };
    return FormatText(Str::ProgressTidying,
                      {n(p.done), n(p.total), n(p.perState[Kind::Clean]), n(p.perState[Kind::Info]),
                       n(p.perState[Kind::Warning]), n(p.perState[Kind::Error])});
}

QString Adding(qsizetype added)
{
    return FormatText(Str::ProgressAdding, {QString::number(added)});
}

QString TidyingCancelled(const CTidyRunFlow::CProgress& p)
{
    return FormatText(Str::TidyingCancelled, {QString::number(p.done), QString::number(p.total)});
}

QString AddingCancelled(qsizetype added)
{
    return FormatText(Str::AddingCancelled, {QString::number(added)});
}

QString PathsNotAdded(const QList<CFoundPath>& missing, const QStringList& refused)
{
    QStringList lines;
    for (const CFoundPath& path : missing)
        lines << FormatText(Str::PathNotAddedLine, {DisplayPath(path.path), ErrorText(path.error)});
    for (const QString& path : refused)
        lines << FormatText(Str::PathNotAddedLine, {path, ErrorText(EILSEQ)});
    return lines.isEmpty() ? QString() : FormatText(Str::PathsNotAdded, {lines.join(u'\n')});
}

QString PathsNotFollowed(const QList<CFoundPath>& skipped)
{
    // A tree such as /proc holds many: the first ones tell the story.
    constexpr qsizetype kShown = 20;
    QStringList lines;
    for (qsizetype i = 0; i < skipped.size() && i < kShown; ++i)
        lines << FormatText(skipped[i].skip == CFoundPath::Skip::LinkOutside ? Str::LinkLeadsOutside
                                                                             : Str::OnOtherFileSystem,
                            {DisplayPath(skipped[i].path)});
    if (skipped.size() > kShown)
        lines << FormatText(Str::AndMorePaths, {QString::number(skipped.size() - kShown)});
    return lines.isEmpty() ? QString() : FormatText(Str::PathsNotFollowed, {lines.join(u'\n')});
}

} // namespace WorkTexts
