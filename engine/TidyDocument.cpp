#include "engine/TidyDocument.h"

CTidyDocument::CTidyDocument() : m_Doc(tidyCreate()) {}

CTidyDocument::~CTidyDocument()
{
    tidyRelease(m_Doc);
}
