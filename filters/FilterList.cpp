#include "filters/FilterList.h"

int CFilterList::Find(const QString& text) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_Entries[i].m_Text == text)
            return i;
    }
    return -1;
}

int CFilterList::Add(const QString& text, int32_t enabled)
{
    const int index = Find(text);
    if (index >= 0) {
        m_Entries[index].m_Enabled = 1;
        return index;
    }
    m_Entries.append(CMessageFilter(text, enabled));
    return Count() - 1;
}

bool CFilterList::IsFiltered(const QString& text) const
{
    const int index = Find(text);
    return index >= 0 && m_Entries[index].m_Enabled != 0;
}

void CFilterList::RemoveAll()
{
    m_Entries.clear();
}

// Placeholders until the filter file is built: both report failure.
bool CFilterList::SaveFile(QString&, IPrompts&) const
{
    return false;
}

bool CFilterList::LoadFile(QString&, IPrompts&)
{
    return false;
}
