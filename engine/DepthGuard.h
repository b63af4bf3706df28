// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <csetjmp>
#include <cstddef>
#include <tidy/tidy.h>

// Stops a libtidy run before its recursion overflows the stack. libtidy 5.6 recurses once
// or more per level of nesting (about 100 bytes a level), quadratically for some markup
// (<font> with <map>, <iframe>, <audio> or <video>) and once per attribute when it copies
// an inline element, so no count made before parsing bounds its depth. It does allocate
// at every step that goes deeper, so the documents made with this allocator check the
// stack there: past the limit, the run jumps back to where it began (Run), and everything
// the abandoned document held is freed with the allocator's own memory.
//
// A run makes about one allocation for every four bytes of its text, nearly all small
// and nearly all kept to the document's end, so small blocks are cut from the guard's own
// chunks and a freed one waits on a list of its size for the next of that size: faster
// than the heap's own and, since the chunks go at once, nothing to walk when the document
// is abandoned. Larger blocks come from the heap, on a list so that they can be freed.
class CDepthGuard
{
public:
    // limitBytes: the stack a run may use, measured from stackTop (an address near the top
    // of the running thread's stack); 0 for no limit.
    CDepthGuard(const void* stackTop, qsizetype limitBytes);
    ~CDepthGuard(); // frees what is still allocated
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

    TidyAllocator* Allocator() { return &m_Allocator.base; }

    // Runs step(doc), which may only call libtidy (no object with a destructor may live
    // between here and the allocator). False when the limit stopped it: the document is
    // then in no state to be used or released; drop it with Abandon.
    bool Run(int (*step)(TidyDoc, void*), TidyDoc doc, void* context, int& status);
    // Frees every block the document held.
    void Abandon();

    // The blocks allocated and not yet freed.
    qsizetype Allocated() const { return m_Blocks; }

    // The current frame's place on the stack. The real stack, not the address of a local,
    // which the address sanitizer may move to a stack of its own.
    static const void* StackPosition() { return __builtin_frame_address(0); }

private:
    struct CLarge;
    struct CAllocator
    {
        TidyAllocator base;
        CDepthGuard* owner;
    };
    // Block sizes of the chunks: multiples of kGrain, the last holding kSmallMost bytes.
    static constexpr size_t kGrain = 16;
    static constexpr size_t kClasses = 32;
    static constexpr size_t kHeader = 8; // a block's size class, before it
    static constexpr size_t kSmallMost = kClasses * kGrain - kHeader;

    static void* TIDY_CALL Alloc(TidyAllocator* self, size_t size);
    static void* TIDY_CALL Realloc(TidyAllocator* self, void* block, size_t size);
    static void TIDY_CALL Free(TidyAllocator* self, void* block);
    static void TIDY_CALL Panic(TidyAllocator* self, ctmbstr message);
    static inline CDepthGuard& Owner(TidyAllocator* self);
    inline void CheckDepth();
    void* AllocSmall(size_t sizeClass);
    void* AllocLarge(size_t size);
    void FreeLarge(CLarge* large);
    void* NewChunk(size_t sizeClass);

    CAllocator m_Allocator;
    quintptr m_StackTop;
    qsizetype m_Limit;
    // While a run goes on with a limit: the lowest stack address it may reach; else 0,
    // which no frame is below.
    quintptr m_StackFloor = 0;
    void* m_Free[kClasses + 1] = {}; // per size class, the freed blocks, linked through their first bytes
    char* m_Next = nullptr;          // where the current chunk's next block begins
    char* m_End = nullptr;           // and that chunk's end
    void* m_Chunks = nullptr;        // every chunk, linked through its first bytes
    size_t m_ChunkBytes = 0;         // the size of the last chunk
    CLarge* m_Large = nullptr;       // the large blocks, doubly linked
    qsizetype m_Blocks = 0;
    std::jmp_buf m_Jump;
};
