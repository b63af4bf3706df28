// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <csetjmp>
#include <tidy/tidy.h>

// Stops a libtidy run before its recursion overflows the stack. libtidy 5.6 recurses once
// or more per level of nesting (about 100 bytes a level), quadratically for some markup
// (<font> with <map>, <iframe>, <audio> or <video>) and once per attribute when it copies
// an inline element, so no count made before parsing bounds its depth. It does allocate
// at every step that goes deeper, so the documents made with this allocator check the
// stack there: past the limit, the run jumps back to where it began (Run), and everything
// the abandoned document held is freed with the allocator's list of blocks. Each of a
// run's tens of thousands of allocations passes through here, so the check is one
// comparison and the list two pointers, both inline.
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

    qsizetype Allocated() const { return m_Blocks; }

    // The current frame's place on the stack. The real stack, not the address of a local,
    // which the address sanitizer may move to a stack of its own.
    static const void* StackPosition() { return __builtin_frame_address(0); }

private:
    struct CBlock;
    struct CAllocator
    {
        TidyAllocator base;
        CDepthGuard* owner;
    };
    static void* TIDY_CALL Alloc(TidyAllocator* self, size_t size);
    static void* TIDY_CALL Realloc(TidyAllocator* self, void* block, size_t size);
    static void TIDY_CALL Free(TidyAllocator* self, void* block);
    static void TIDY_CALL Panic(TidyAllocator* self, ctmbstr message);
    static inline CDepthGuard& Owner(TidyAllocator* self);
    inline void CheckDepth();
    inline void Link(CBlock* block);
    inline void Unlink(CBlock* block);

    CAllocator m_Allocator;
    quintptr m_StackTop;
    qsizetype m_Limit;
    // While a run goes on with a limit: the lowest stack address it may reach; else 0,
    // which no frame is below.
    quintptr m_StackFloor = 0;
    CBlock* m_First = nullptr;
    qsizetype m_Blocks = 0;
    std::jmp_buf m_Jump;
};
