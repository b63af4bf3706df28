// SPDX-License-Identifier: MIT
// A filter file of any bytes: loading it must not crash, a list that was loaded must save
// and load back as the same list, and the saved file holds every good line's bytes.
#include "filters/FilterList.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QByteArrayList>
#include <QFile>

namespace {
bool SameList(const CFilterList& a, const CFilterList& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i).m_Text != b.At(i).m_Text || (a.At(i).m_Enabled != 0) != (b.At(i).m_Enabled != 0))
            return false;
    }
    return true;
}

// What saving a loaded file writes: each good line, its text without the leading blanks,
// in the bytes it was read from, ended by a carriage return and a line feed.
QByteArray GoodLines(const QByteArray& bytes)
{
    QByteArrayList lines = bytes.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    QByteArray expected;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (i + 1 < lines.size() || bytes.endsWith('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        if (line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != ',')
            continue;
        qsizetype start = 2;
        while (start < line.size() && QByteArrayView(" \t\r\n\v\f").contains(line[start]))
            ++start;
        expected += line.left(2) + line.mid(start) + "\r\n";
    }
    return expected;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = Fuzz::ScratchDir() + QStringLiteral("/input.flt");
    {
        QFile file(path);
        Fuzz::Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
        file.write(Fuzz::Bytes(data, size));
    }
    CYesPrompts prompts;
    CFilterList list;
    QString name = path;
    if (!list.LoadFile(name, prompts))
        return 0;

    QString savedName = Fuzz::ScratchDir() + QStringLiteral("/saved.flt");
    Fuzz::Check(list.SaveFile(savedName, prompts), "saving a loaded list");
    CFilterList again;
    CYesPrompts quiet;
    Fuzz::Check(again.LoadFile(savedName, quiet), "loading a saved list");
    Fuzz::Check(quiet.m_Asked == 0, "a saved list has a bad line");
    // A file of bad lines only leaves the list empty, and an empty list saves as an empty file.
    Fuzz::Check(SameList(list, again), "save and load give the same list");
    QFile saved(savedName);
    Fuzz::Check(saved.open(QIODevice::ReadOnly), "reading the saved file");
    Fuzz::Check(saved.readAll() == GoodLines(Fuzz::Bytes(data, size)), "the saved file keeps every byte");
    return 0;
}
