#pragma once

#include <tidy/tidy.h>

// Owns one TidyLib document for the length of one run or one configuration command.
class CTidyDocument
{
public:
    CTidyDocument();
    ~CTidyDocument();
    CTidyDocument(const CTidyDocument&) = delete;
    CTidyDocument& operator=(const CTidyDocument&) = delete;

    TidyDoc Get() const { return m_Doc; }

private:
    TidyDoc m_Doc;
};
