#include "check/RunIdentity.h"

#include "check/CheckOptions.h"
#include "core/FileIO.h"
#include "core/PathCodec.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <tidy/tidy.h>

namespace {

QString DigestOf(bool given, const QString& path)
{
    if (!given)
        return QString();
    const CFileReadResult file = ReadWholeFile(path);
    if (!file.ok)
        return QString();
    return QStringLiteral("sha256:") +
           QString::fromLatin1(QCryptographicHash::hash(file.bytes, QCryptographicHash::Sha256).toHex());
}

// Roots hold exact bytes: a name that is not UTF-8 is written as base64 of its bytes after
// "base64:", so that two such names never compare equal by their U+FFFD.
QString RootToJson(const QString& root)
{
    return IsPlainPath(root) ? root
                             : QStringLiteral("base64:") + QString::fromLatin1(EncodePath(root).toBase64());
}

QStringList StringsOf(const QJsonValue& value, bool& ok)
{
    QStringList strings;
    ok = value.isArray();
    for (const auto& item : value.toArray()) {
        ok = ok && item.isString();
        strings << item.toString();
    }
    return strings;
}

} // namespace

CRunIdentity CRunIdentity::Of(const CCheckerOptions& options)
{
    CRunIdentity identity;
    for (const QString& root : options.paths)
        identity.roots << RootToJson(root);
    identity.config = DigestOf(options.hasConfig, options.config);
    identity.filters = DigestOf(options.hasFilters, options.filters);
    QStringList& set = identity.options;
    for (const QString& glob : options.walk.include)
        set << QStringLiteral("--include=") + glob;
    for (const QString& glob : options.walk.exclude)
        set << QStringLiteral("--exclude=") + glob;
    const QList<std::pair<bool, const char*>> switches{
        {!options.walk.defaultExcludes, "--no-default-excludes"},
        {options.walk.followLinks, "--follow-links"},
        {options.walk.crossFileSystems, "--cross-filesystems"},
        {options.report.thresholds.errorsOnly, "--errors-only"},
        {options.quiet, "--quiet"},
        {options.fix, "--fix"},
        {options.allowLoss, "--allow-loss"},
        {options.force, "--force"},
        {options.timeoutSeconds != 60, "--timeout"},
        {!options.outputDir.isEmpty(), "--output-dir"}};
    for (const auto& [on, name] : switches)
        if (on)
            set << QLatin1String(name);
    if (!options.stdinName.isEmpty())
        set << QStringLiteral("--stdin-filename=") + options.stdinName;
    if (!options.ProfileOn()) // html is the default
        set << QStringLiteral("--profile=none");
    for (QString& option : set)
        option = RootToJson(option);
    set.sort();
    identity.tool = QStringLiteral("quillmark-check " QUILLMARK_VERSION ", libtidy %1")
                        .arg(QString::fromLatin1(tidyLibraryVersion()));
    return identity;
}

QJsonObject CRunIdentity::ToJson() const
{
    return {{QStringLiteral("roots"), QJsonArray::fromStringList(roots)},
            {QStringLiteral("config"), config},
            {QStringLiteral("filters"), filters},
            {QStringLiteral("options"), QJsonArray::fromStringList(options)},
            {QStringLiteral("tool"), tool}};
}

bool CRunIdentity::FromJson(const QJsonObject& object, CRunIdentity& identity)
{
    bool rootsOk = false, optionsOk = false;
    identity.roots = StringsOf(object.value(QLatin1String("roots")), rootsOk);
    identity.options = StringsOf(object.value(QLatin1String("options")), optionsOk);
    const QJsonValue config = object.value(QLatin1String("config"));
    const QJsonValue filters = object.value(QLatin1String("filters"));
    const QJsonValue tool = object.value(QLatin1String("tool"));
    identity.config = config.toString();
    identity.filters = filters.toString();
    identity.tool = tool.toString();
    return rootsOk && optionsOk && config.isString() && filters.isString() && tool.isString();
}

QString CRunIdentity::Differs(const CRunIdentity& other) const
{
    if (roots != other.roots)
        return QStringLiteral("roots");
    if (config != other.config)
        return QStringLiteral("config");
    if (filters != other.filters)
        return QStringLiteral("filters");
    if (options != other.options)
        return QStringLiteral("options");
    if (tool != other.tool)
        return QStringLiteral("tool");
    return QString();
}
