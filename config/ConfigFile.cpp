// SPDX-License-Identifier: MIT
#include "config/ConfigFile.h"

#include "core/FileIO.h"
#include "engine/TidyDocument.h"
#include "engine/TidyOptions.h"
#include "engine/TidyRun.h"

#include <cerrno>

namespace {

QList<QByteArray> ValuesOf(TidyDoc doc)
{
    QList<QByteArray> values;
    for (TidyOptionId option : TidyOptions::All())
        values.append(TidyOptions::ValueText(doc, option));
    return values;
}

} // namespace

bool CConfigFile::Load(TidyDoc doc, const QString& path)
{
    m_Path = path;
    bool loaded = true;
    if (!path.isEmpty()) {
        const CFileReadResult read = ReadWholeFile(path);
        m_Read = read.ok;
        m_ReadError = read.error;
        if (read.ok) {
            m_Text = CConfigText(read.bytes);
            loaded = LoadConfigurationText(doc, m_Text.Text()) && !m_Text.HasUnreadableOption();
        } else {
            loaded = false;
        }
    }
    m_Loaded = ValuesOf(doc);
    return loaded;
}

QList<TidyOptionId> CConfigFile::Changed(TidyDoc doc) const
{
    QList<TidyOptionId> changed;
    const QList<TidyOptionId>& all = TidyOptions::All();
    for (qsizetype i = 0; i < all.size(); ++i)
        if (!TidyOptions::IsReadOnly(all[i]) && TidyOptions::ValueText(doc, all[i]) != m_Loaded.value(i))
            changed.append(all[i]);
    return changed;
}

bool CConfigFile::IsChanged(TidyDoc doc) const
{
    return !Changed(doc).isEmpty();
}

QByteArray CConfigFile::Updated(TidyDoc doc) const
{
    const QList<TidyOptionId> changed = Changed(doc);
    CConfigText text = m_Text;
    for (TidyOptionId option : changed)
        text.SetValue(option, TidyOptions::ValueText(doc, option));
    // A later entry of another option can set a rewritten one again ("char-encoding" sets
    // both encodings): a value that does not come through is appended, to be read last.
    CTidyDocument check;
    if (changed.isEmpty() || !LoadConfigurationText(check.Get(), text.Text()))
        return text.Text();
    for (TidyOptionId option : changed) {
        const QByteArray wanted = TidyOptions::ValueText(doc, option);
        if (TidyOptions::ValueText(check.Get(), option) == wanted)
            continue;
        CConfigText appended = text;
        appended.AppendValue(option, wanted);
        CTidyDocument again;
        // Where libtidy derives the value from others whatever the file says, the line stays.
        if (LoadConfigurationText(again.Get(), appended.Text()) &&
            TidyOptions::ValueText(again.Get(), option) == wanted)
            text = appended;
    }
    return text.Text();
}

bool CConfigFile::Save(TidyDoc doc, const QString& path, int& error) const
{
    error = 0;
    const bool loadedFile = !m_Path.isEmpty() && path == m_Path;
    if (loadedFile && m_Read && !IsChanged(doc))
        return true;
    if (loadedFile && !m_Read && m_ReadError != ENOENT) {
        error = m_ReadError;
        return false;
    }
    return WriteFileSafely(path, Updated(doc), error);
}
