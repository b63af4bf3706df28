#pragma once

#include "config/TidyBufferHandle.h"

#include <QString>
#include <tidy/tidy.h>

// Owns the Tidy document of one configuration command: created on construction,
// released on every path out of the command. Tidy's own complaints about a
// configuration file go to a private buffer instead of the terminal; the commands
// judge a file by the load result alone.
class CTidyDocHandle
{
public:
    CTidyDocHandle();
    ~CTidyDocHandle();
    CTidyDocHandle(const CTidyDocHandle&) = delete;
    CTidyDocHandle& operator=(const CTidyDocHandle&) = delete;

    TidyDoc Get() const { return m_Doc; }

    // tidyLoadConfig on the path: negative when the file cannot be opened, positive
    // when some lines were not understood, zero otherwise.
    int LoadConfig(const QString& path);

private:
    // Declared before m_Doc so that it outlives the document that writes into it.
    CTidyBufferHandle m_Errors;
    TidyDoc m_Doc;
};
