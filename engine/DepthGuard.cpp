// SPDX-License-Identifier: MIT
#include "engine/DepthGuard.h"

#include <cstdio>
#include <cstdlib>
#include <new>

// Every block carries a header that links it into the guard's list; the header's size
// keeps the block's own alignment that of malloc.
struct alignas(std::max_align_t) CDepthGuard::CBlock
{
    CBlock* prev;
    CBlock* next;
};

CDepthGuard::CDepthGuard(const void* stackTop, qsizetype limitBytes)
    : m_StackTop(quintptr(stackTop)), m_Limit(limitBytes)
{
    static const TidyAllocatorVtbl vtbl = {&CDepthGuard::Alloc, &CDepthGuard::Realloc, &CDepthGuard::Free,
                                           &CDepthGuard::Panic};
    m_Allocator.base.vtbl = &vtbl;
    m_Allocator.owner = this;
}

CDepthGuard::~CDepthGuard()
{
    Abandon();
}

inline CDepthGuard& CDepthGuard::Owner(TidyAllocator* self)
{
    return *reinterpret_cast<CAllocator*>(self)->owner;
}

bool CDepthGuard::Run(int (*step)(TidyDoc, void*), TidyDoc doc, void* context, int& status)
{
    // The stack grows downwards on every platform this is built for.
    if (m_StackTop != 0 && m_Limit > 0)
        m_StackFloor = m_StackTop > quintptr(m_Limit) ? m_StackTop - quintptr(m_Limit) : 0;
    // Nothing with a destructor lives between here and the jump, in this frame or below.
    if (setjmp(m_Jump) != 0) {
        m_StackFloor = 0;
        return false;
    }
    status = step(doc, context);
    m_StackFloor = 0;
    return true;
}

inline void CDepthGuard::CheckDepth()
{
    if (quintptr(StackPosition()) < m_StackFloor) [[unlikely]] {
        m_StackFloor = 0;
        std::longjmp(m_Jump, 1);
    }
}

inline void CDepthGuard::Link(CBlock* block)
{
    block->prev = nullptr;
    block->next = m_First;
    if (m_First)
        m_First->prev = block;
    m_First = block;
    ++m_Blocks;
}

inline void CDepthGuard::Unlink(CBlock* block)
{
    if (block->prev)
        block->prev->next = block->next;
    else
        m_First = block->next;
    if (block->next)
        block->next->prev = block->prev;
    --m_Blocks;
}

void* TIDY_CALL CDepthGuard::Alloc(TidyAllocator* self, size_t size)
{
    CDepthGuard& guard = Owner(self);
    guard.CheckDepth();
    auto* block = static_cast<CBlock*>(std::malloc(sizeof(CBlock) + size));
    if (block == nullptr)
        Panic(self, "Out of memory!");
    guard.Link(block);
    return block + 1;
}

void* TIDY_CALL CDepthGuard::Realloc(TidyAllocator* self, void* memory, size_t size)
{
    if (memory == nullptr)
        return Alloc(self, size);
    CDepthGuard& guard = Owner(self);
    guard.CheckDepth();
    CBlock* block = static_cast<CBlock*>(memory) - 1;
    guard.Unlink(block);
    auto* moved = static_cast<CBlock*>(std::realloc(block, sizeof(CBlock) + size));
    if (moved == nullptr) {
        guard.Link(block); // realloc left the old block as it was
        Panic(self, "Out of memory!");
    }
    guard.Link(moved);
    return moved + 1;
}

void TIDY_CALL CDepthGuard::Free(TidyAllocator* self, void* memory)
{
    if (memory == nullptr)
        return;
    CBlock* block = static_cast<CBlock*>(memory) - 1;
    Owner(self).Unlink(block);
    std::free(block);
}

void TIDY_CALL CDepthGuard::Panic(TidyAllocator*, ctmbstr message)
{
    // What libtidy's own allocator does when memory runs out.
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

void CDepthGuard::Abandon()
{
    while (m_First) {
        CBlock* block = m_First;
        m_First = block->next;
        std::free(block);
    }
    m_Blocks = 0;
}
