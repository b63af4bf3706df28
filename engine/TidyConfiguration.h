// SPDX-License-Identifier: MIT
#pragma once

#include "engine/NamelessTextFile.h"
#include "engine/TidyDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A configuration as a run reads it, once, at its start: every file and every worker of the
// run is checked with these bytes, whatever happens to the file meanwhile.
struct CRunConfiguration
{
    QString fileName;               // where it was read, for messages; empty: Tidy's defaults
    std::optional<QByteArray> text; // its bytes; none: no file named, or none that could be read
    // The HTML profile: Tidy is told of the element it lacks and of custom elements
    // ("new-blocklevel-tags: search", "custom-tags: blocklevel"), each only where the text
    // does not set that option itself. Off, the text is read exactly as it is.
    bool htmlProfile = false;

    // Reads the file now. A missing file counts as none (Tidy's defaults), as does one that
    // is no plain file (a folder, or a pipe that would keep the run waiting) or cannot be read.
    static CRunConfiguration Read(const QString& fileName, bool htmlProfile);
    // Equal for two configurations that give the same runs.
    QByteArray Identity() const;
};

// One configuration read once into TidyLib documents, whose options are then copied
// into each fresh document of a run (tidyOptCopyConfig) instead of the file being read
// again for every file: a 200 MB configuration took 44 s a file. libtidy keeps the lists
// (mute, priority-attributes, the declared tags) apart from the options' values, and its
// copy leaves them behind or takes only their last entry: the text's entries for every list
// option are read again into each document, so that every run has the options libtidy
// itself gives on loading the file. Lives and is used on the Tidy thread only.
class CTidyConfiguration
{
public:
    explicit CTidyConfiguration(const CRunConfiguration& configuration);

    // Gives doc these options; for an XML file, input-xml too unless the configuration
    // itself says "input-xml: no".
    void ApplyTo(TidyDoc doc, bool xmlFile) const;
    int TabSize() const;
    // What libtidy said about the file when it read it ("Config: unknown option: x"), in order.
    const QStringList& Messages() const { return m_Messages; }

private:
    TidyDoc XmlPrototype() const;

    QByteArray m_Loaded; // the text libtidy read, with the profile's options
    CTidyDocument m_Options;
    QStringList m_Messages;
    std::unique_ptr<CNamelessTextFile> m_Lists; // the entries of the list options, when there are any
    // The same entries when each is one plain line ("new-blocklevel-tags: search", as the
    // profile adds): given to libtidy's parser of each option's value, without a file read
    // for every run. Empty when the file is read.
    std::vector<std::pair<TidyOptionId, QByteArray>> m_ListValues;
    mutable std::unique_ptr<CTidyDocument> m_XmlOptions; // made at the first XML file
    mutable bool m_XmlKnown = false;
};

// The configuration for a run's reading of it, loaded when it is not one of the last few
// loaded. Kept per thread, and used on the Tidy thread (a measurement may use another while
// the Tidy thread is idle); the value lives until the next call.
const CTidyConfiguration& ConfigurationFor(const CRunConfiguration& configuration);

// The configuration of that file as the file is now, read again only when it changed (or
// another file is named): for the window's own uses between runs (the tab size, Replace).
const CRunConfiguration& CurrentRunConfiguration(const QString& fileName, bool htmlProfile);
const CTidyConfiguration& CurrentConfiguration(const QString& fileName, bool htmlProfile = false);

// True for the names of files that are checked as XML: .xml, .xsl, .xslt, .svg, .rss, .atom.
bool IsXmlFileName(const QString& fileName);
