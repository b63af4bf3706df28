// SPDX-License-Identifier: MIT
#include "check/CheckedFile.h"

#include "engine/TidyMessage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<int, const char*>, 4> kKindNames{
    {{Kind::Clean, "clean"}, {Kind::Info, "info"}, {Kind::Warning, "warning"}, {Kind::Error, "error"}}};

constexpr std::array<std::pair<FixResult, const char*>, 5> kFixNames{{{FixResult::None, "none"},
                                                                      {FixResult::Written, "written"},
                                                                      {FixResult::Unchanged, "unchanged"},
                                                                      {FixResult::Refused, "refused"},
                                                                      {FixResult::Failed, "failed"}}};
} // namespace

void CCheckedFile::KeepAtLeast(int lowest)
{
    messages.removeIf([lowest](const CFileMessage& message) { return message.kind < lowest; });
    if (!checked)
        return;
    state = Kind::Clean;
    for (const CFileMessage& message : messages)
        state = std::max(state, message.kind);
}

QString KindName(int kind)
{
    return QString(KindWord(kind));
}

QLatin1StringView KindWord(int kind)
{
    for (const auto& [value, name] : kKindNames)
        if (value == kind)
            return QLatin1StringView(name);
    return {};
}

QString StateName(const CCheckedFile& file)
{
    return file.checked ? KindName(file.state) : QStringLiteral("unchecked");
}

int KindForName(const QString& name)
{
    for (const auto& [value, text] : kKindNames)
        if (name == QLatin1String(text))
            return value;
    return -1;
}

QString FixResultName(FixResult fix)
{
    for (const auto& [value, name] : kFixNames)
        if (value == fix)
            return QString::fromLatin1(name);
    return QString();
}

FixResult FixResultForName(const QString& name, bool& ok)
{
    ok = true;
    for (const auto& [value, text] : kFixNames)
        if (name == QLatin1String(text))
            return value;
    ok = false;
    return FixResult::None;
}
