// SPDX-License-Identifier: MIT
#pragma once

#include <tidy/tidy.h>

// Owns one TidyLib document for the length of one run or one configuration command.
class CTidyDocument
{
public:
    CTidyDocument();
    // A document whose memory comes from allocator, which must outlive it.
    explicit CTidyDocument(TidyAllocator* allocator);
    ~CTidyDocument();
    CTidyDocument(const CTidyDocument&) = delete;
    CTidyDocument& operator=(const CTidyDocument&) = delete;

    TidyDoc Get() const { return m_Doc; }
    // Forgets the document without releasing it: one whose run was stopped half-way is in
    // no state to be released, and its memory goes with its allocator.
    void Abandon() { m_Doc = nullptr; }

private:
    TidyDoc m_Doc;
};
