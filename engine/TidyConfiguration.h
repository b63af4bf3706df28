#pragma once

#include "engine/TidyDocument.h"

#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>

// One configuration file read once into TidyLib documents, whose options are then copied
// into each fresh document of a run (tidyOptCopyConfig) instead of the file being read
// again for every file: a 200 MB configuration took 44 s a file. libtidy keeps the lists of
// mute and priority-attributes apart from the options, and its copy leaves them behind: the
// file's entries for those two are read again into each document, so that every run has the
// options libtidy itself gives on loading the file. Lives and is used on the Tidy thread only.
class CTidyConfiguration
{
public:
    // Reads the file (none when the name is empty) as every run reads it: through
    // LoadConfiguration, confined to the run's buffers.
    explicit CTidyConfiguration(const QString& fileName);

    // Gives doc these options; for an XML file, input-xml too unless the configuration
    // itself says "input-xml: no".
    void ApplyTo(TidyDoc doc, bool xmlFile) const;
    int TabSize() const;
    // What libtidy said about the file when it read it ("Config: unknown option: x"), in order.
    const QStringList& Messages() const { return m_Messages; }

private:
    TidyDoc XmlPrototype() const;
    bool SaysNotXml() const;

    QString m_FileName;
    CTidyDocument m_Options;
    QStringList m_Messages;
    std::unique_ptr<QTemporaryFile> m_Lists; // the file's entries for the list options, when it has any
    mutable std::unique_ptr<CTidyDocument> m_XmlOptions; // made at the first XML file
    mutable bool m_XmlKnown = false;
};

// The configuration of that file as the file is now, read again only when it changed (or
// another file is named). Kept per thread, and used on the Tidy thread (a measurement may
// use another while the Tidy thread is idle); the value lives until the next call.
const CTidyConfiguration& CurrentConfiguration(const QString& fileName);

// True for the names of files that are checked as XML: .xml, .xsl, .xslt, .svg, .rss, .atom.
bool IsXmlFileName(const QString& fileName);
