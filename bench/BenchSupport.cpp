#include "bench/BenchSupport.h"

#include "core/FileIO.h"
#include "engine/TidyBuffer.h"
#include "engine/TidyDocument.h"

#include <tidy/tidy.h>

// The report buffer is declared first, so that the document that points at it goes first,
// as in TidyText.
void BareLoop(const QStringList& files)
{
    for (const QString& path : files) {
        const CFileReadResult file = ReadWholeFile(path);
        CTidyBuffer report;
        CTidyDocument doc;
        int status = tidySetErrorBuffer(doc.Get(), report.Get());
        if (status >= 0)
            status = tidyParseString(doc.Get(), file.bytes.constData());
        if (status >= 0)
            status = tidyCleanAndRepair(doc.Get());
        if (status >= 0)
            tidyRunDiagnostics(doc.Get());
    }
}
