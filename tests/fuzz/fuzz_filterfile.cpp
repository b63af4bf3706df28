// A filter file of any bytes: loading it must not crash, and a list that was loaded must
// save and load back as the same list.
#include "filters/FilterList.h"
#include "tests/fuzz/FuzzSupport.h"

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
    return 0;
}
