// SPDX-License-Identifier: MIT
#include "engine/NamelessTextFile.h"

#include "core/PathCodec.h"

#include <unistd.h>

CNamelessTextFile::CNamelessTextFile(const QByteArray& text)
{
    if (!m_File.open() || m_File.write(text) != text.size() || !m_File.flush())
        return;
    m_Name = m_File.fileName();
    const QByteArray byHandle = "/proc/self/fd/" + QByteArray::number(m_File.handle());
    bool encodable = false;
    const QByteArray own = EncodePath(m_Name, &encodable);
    if (!encodable || ::access(byHandle.constData(), R_OK) != 0)
        return; // no such names here: the file keeps its own until it is closed
    m_File.setAutoRemove(false);
    if (::unlink(own.constData()) == 0)
        m_Name = QString::fromLatin1(byHandle);
    else
        m_File.setAutoRemove(true);
}
