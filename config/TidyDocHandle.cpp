#include "config/TidyDocHandle.h"

#include <QFile>

CTidyDocHandle::CTidyDocHandle() : m_Doc(tidyCreate())
{
    tidySetErrorBuffer(m_Doc, m_Errors.Get());
}

CTidyDocHandle::~CTidyDocHandle()
{
    tidyRelease(m_Doc);
}

int CTidyDocHandle::LoadConfig(const QString& path)
{
    const int result = tidyLoadConfig(m_Doc, QFile::encodeName(path).constData());
    // After every load libtidy zeroes indent-spaces while indent is off. Saving would
    // then persist that adjustment as "indent-spaces: 0" and lose the spacing the
    // person gets back when indenting is switched on again. With indent off the
    // spacing has no effect, so the default stands in for the zero.
    if (tidyOptGetInt(m_Doc, TidyIndentContent) == ulong(TidyNoState) &&
        tidyOptGetInt(m_Doc, TidyIndentSpaces) == 0)
        tidyOptResetToDefault(m_Doc, TidyIndentSpaces);
    return result;
}
