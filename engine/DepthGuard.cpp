// SPDX-License-Identifier: MIT
#include "engine/DepthGuard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace {

// Under the address sanitizer every block comes from the heap, where it watches libtidy's
// reads and writes past a block's end.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Chunks grow from the first to the last size: a small page takes one small chunk, a large
// one not thousands.
constexpr size_t kFirstChunkBytes = size_t(64) << 10;
constexpr size_t kLastChunkBytes = size_t(1) << 20;

// The size class written before a block; 0 for a large one.
inline size_t& ClassOf(void* memory)
{
    return *reinterpret_cast<size_t*>(static_cast<char*>(memory) - sizeof(size_t));
}

} // namespace

// A large block's header; its last field is where a small block keeps its size class, so
// that a block of either kind says which it is, and its size keeps the block aligned as
// malloc's.
struct alignas(std::max_align_t) CDepthGuard::CLarge
{
    CLarge* prev;
    CLarge* next;
    size_t unused;
    size_t sizeClass; // always 0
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

void* CDepthGuard::NewChunk(size_t sizeClass)
{
    m_ChunkBytes = m_ChunkBytes == 0 ? kFirstChunkBytes : std::min(m_ChunkBytes * 2, kLastChunkBytes);
    auto* chunk = static_cast<char*>(std::malloc(m_ChunkBytes));
    if (chunk == nullptr)
        Panic(&m_Allocator.base, "Out of memory!");
    *reinterpret_cast<void**>(chunk) = m_Chunks;
    m_Chunks = chunk;
    // The link takes the chunk's first bytes; each block's size class the header before it,
    // so that a block begins aligned as malloc's.
    m_Next = chunk + alignof(std::max_align_t) - kHeader;
    m_End = chunk + m_ChunkBytes;
    return AllocSmall(sizeClass);
}

inline void* CDepthGuard::AllocSmall(size_t sizeClass)
{
    ++m_Blocks;
    if (void* freed = m_Free[sizeClass]) {
        m_Free[sizeClass] = *static_cast<void**>(freed);
        return freed;
    }
    const size_t bytes = sizeClass * kGrain;
    if (size_t(m_End - m_Next) < bytes) {
        --m_Blocks;
        return NewChunk(sizeClass);
    }
    void* block = m_Next + kHeader;
    m_Next += bytes;
    ClassOf(block) = sizeClass;
    return block;
}

void* CDepthGuard::AllocLarge(size_t size)
{
    static_assert(sizeof(CLarge) % alignof(std::max_align_t) == 0);
    static_assert(offsetof(CLarge, sizeClass) == sizeof(CLarge) - sizeof(size_t));
    auto* large = static_cast<CLarge*>(std::malloc(sizeof(CLarge) + size));
    if (large == nullptr)
        Panic(&m_Allocator.base, "Out of memory!");
    large->prev = nullptr;
    large->next = m_Large;
    large->sizeClass = 0;
    if (m_Large)
        m_Large->prev = large;
    m_Large = large;
    ++m_Blocks;
    return large + 1;
}

void CDepthGuard::FreeLarge(CLarge* large)
{
    if (large->prev)
        large->prev->next = large->next;
    else
        m_Large = large->next;
    if (large->next)
        large->next->prev = large->prev;
    --m_Blocks;
    std::free(large);
}

void* TIDY_CALL CDepthGuard::Alloc(TidyAllocator* self, size_t size)
{
    CDepthGuard& guard = Owner(self);
    guard.CheckDepth();
    if (kPooled && size <= kSmallMost)
        return guard.AllocSmall((size + kHeader + kGrain - 1) / kGrain);
    return guard.AllocLarge(size);
}

void* TIDY_CALL CDepthGuard::Realloc(TidyAllocator* self, void* memory, size_t size)
{
    if (memory == nullptr)
        return Alloc(self, size);
    CDepthGuard& guard = Owner(self);
    guard.CheckDepth();
    if (const size_t sizeClass = ClassOf(memory); sizeClass != 0) {
        const size_t holds = sizeClass * kGrain - kHeader;
        if (size <= holds)
            return memory;
        void* moved = Alloc(self, size);
        std::memcpy(moved, memory, holds);
        Free(self, memory);
        return moved;
    }
    CLarge* large = static_cast<CLarge*>(memory) - 1;
    auto* moved = static_cast<CLarge*>(std::realloc(large, sizeof(CLarge) + size));
    if (moved == nullptr)
        Panic(self, "Out of memory!"); // realloc left the old block as it was, on the list
    // The neighbours on the list point at the block's old place.
    if (moved->prev)
        moved->prev->next = moved;
    else
        guard.m_Large = moved;
    if (moved->next)
        moved->next->prev = moved;
    return moved + 1;
}

void TIDY_CALL CDepthGuard::Free(TidyAllocator* self, void* memory)
{
    if (memory == nullptr)
        return;
    CDepthGuard& guard = Owner(self);
    const size_t sizeClass = ClassOf(memory);
    if (sizeClass == 0) {
        guard.FreeLarge(static_cast<CLarge*>(memory) - 1);
        return;
    }
    *static_cast<void**>(memory) = guard.m_Free[sizeClass];
    guard.m_Free[sizeClass] = memory;
    --guard.m_Blocks;
}

void TIDY_CALL CDepthGuard::Panic(TidyAllocator*, ctmbstr message)
{
    // What libtidy's own allocator does when memory runs out.
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}

void CDepthGuard::Abandon()
{
    while (m_Large) {
        CLarge* large = m_Large;
        m_Large = large->next;
        std::free(large);
    }
    while (m_Chunks) {
        void* chunk = m_Chunks;
        m_Chunks = *static_cast<void**>(chunk);
        std::free(chunk);
    }
    std::fill(std::begin(m_Free), std::end(m_Free), nullptr);
    m_Next = m_End = nullptr;
    m_ChunkBytes = 0;
    m_Blocks = 0;
}
