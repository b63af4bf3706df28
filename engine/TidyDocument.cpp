// SPDX-License-Identifier: MIT
#include "engine/TidyDocument.h"

CTidyDocument::CTidyDocument() : m_Doc(tidyCreate()) {}

CTidyDocument::CTidyDocument(TidyAllocator* allocator) : m_Doc(tidyCreateWithAllocator(allocator)) {}

CTidyDocument::~CTidyDocument()
{
    if (m_Doc)
        tidyRelease(m_Doc);
}
