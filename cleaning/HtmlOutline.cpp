// SPDX-License-Identifier: MIT
// The outline of an HTML page through gumbo, in an allocator of its own that bounds the
// parse's memory and time: past either, it jumps out of gumbo and frees every block the
// abandoned parse held.
#include "cleaning/PageOutline.h"

#include <QElapsedTimer>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <gumbo.h>

namespace {

// Small blocks are cut from chunks; one gumbo frees goes to a list of free blocks of its size,
// from which the next of that size is taken. Large ones, such as the buffers gumbo grows, are
// blocks of their own, freed when gumbo frees them. Every block is preceded by its size, a
// large one also by its links in the list of blocks of their own (the chunks are in that list
// too). The chunks are only freed with the arena.
class CParseArena
{
public:
    enum class Stop
    {
        None,
        Memory,
        Time
    };

    CParseArena(qsizetype memoryLimit, qint64 timeLimitMs)
        : m_MemoryLimit(memoryLimit), m_TimeLimitMs(timeLimitMs)
    {
        m_Clock.start();
    }
    ~CParseArena()
    {
        while (m_First) {
            COwnBlock* next = m_First->next;
            std::free(m_First);
            m_First = next;
        }
    }
    CParseArena(const CParseArena&) = delete;
    CParseArena& operator=(const CParseArena&) = delete;

    // gumbo's parse in this arena; null when a limit stopped it (Stopped says which). The
    // tree lives as long as the arena: it is freed with it, never through gumbo.
    const GumboOutput* Parse(const char* data, size_t size)
    {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &CParseArena::Alloc;
        options.deallocator = &CParseArena::Free;
        options.userdata = this;
        options.max_errors = 0; // its list of parse errors is not wanted
        return Run(options, data, size);
    }
    Stop Stopped() const { return m_Stop; }

private:
    // gumbo's blocks hold pointers and integers, nothing aligned wider.
    static constexpr size_t kAlign = alignof(void*);
    static constexpr size_t kLargeBlock = 4096;
    static constexpr size_t kChunkBytes = size_t(1) << 20;

    struct COwnBlock
    {
        COwnBlock* prev;
        COwnBlock* next;
        size_t size; // the size of every block, just before it
    };
    static_assert(sizeof(COwnBlock) % kAlign == 0);

    // Nothing with a destructor lives between here and the jump, in this frame or below.
    const GumboOutput* Run(const GumboOptions& options, const char* data, size_t size)
    {
        if (setjmp(m_Jump) != 0)
            return nullptr;
        return gumbo_parse_with_options(&options, data, size);
    }

    [[noreturn]] void StopWith(Stop why)
    {
        m_Stop = why;
        std::longjmp(m_Jump, 1);
    }

    static void* Alloc(void* self, size_t size)
    {
        auto& arena = *static_cast<CParseArena*>(self);
        if ((++arena.m_Calls & 1023) == 0 && arena.m_Clock.elapsed() > arena.m_TimeLimitMs)
            arena.StopWith(Stop::Time);
        if (size > kLargeBlock)
            return arena.OwnBlock(size) + 1;
        const size_t rounded = std::max(kAlign, (size + kAlign - 1) & ~(kAlign - 1));
        void*& reused = arena.m_Free[rounded / kAlign];
        if (reused) {
            void* block = reused;
            std::memcpy(&reused, block, sizeof reused);
            return block;
        }
        const size_t needed = sizeof(size_t) + rounded;
        if (needed > arena.m_ChunkLeft) {
            arena.m_ChunkNext = reinterpret_cast<char*>(arena.OwnBlock(kChunkBytes) + 1);
            arena.m_ChunkLeft = kChunkBytes;
        }
        char* block = arena.m_ChunkNext;
        std::memcpy(block, &rounded, sizeof rounded);
        arena.m_ChunkNext += needed;
        arena.m_ChunkLeft -= needed;
        return block + sizeof(size_t);
    }

    static void Free(void* self, void* pointer)
    {
        if (!pointer)
            return;
        size_t size = 0;
        std::memcpy(&size, static_cast<char*>(pointer) - sizeof size, sizeof size);
        auto& arena = *static_cast<CParseArena*>(self);
        if (size <= kLargeBlock) { // a piece of a chunk, kept for the next block of its size
            void*& list = arena.m_Free[size / kAlign];
            std::memcpy(pointer, &list, sizeof list);
            list = pointer;
            return;
        }
        COwnBlock* block = static_cast<COwnBlock*>(pointer) - 1;
        (block->prev ? block->prev->next : arena.m_First) = block->next;
        if (block->next)
            block->next->prev = block->prev;
        arena.m_Held -= qsizetype(size);
        std::free(block);
    }

    COwnBlock* OwnBlock(size_t size)
    {
        if (qsizetype(size) > m_MemoryLimit - m_Held)
            StopWith(Stop::Memory);
        auto* block = static_cast<COwnBlock*>(std::malloc(sizeof(COwnBlock) + size));
        if (!block)
            StopWith(Stop::Memory);
        block->prev = nullptr;
        block->next = m_First;
        block->size = size;
        if (m_First)
            m_First->prev = block;
        m_First = block;
        m_Held += qsizetype(size);
        return block;
    }

    qsizetype m_MemoryLimit;
    qint64 m_TimeLimitMs;
    qsizetype m_Held = 0;
    quint32 m_Calls = 0;
    QElapsedTimer m_Clock;
    COwnBlock* m_First = nullptr;
    void* m_Free[kLargeBlock / kAlign + 1] = {};
    char* m_ChunkNext = nullptr;
    size_t m_ChunkLeft = 0;
    Stop m_Stop = Stop::None;
    std::jmp_buf m_Jump;
};

QByteArray ElementName(const GumboElement& element)
{
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return QByteArray(gumbo_normalized_tagname(element.tag));
    GumboStringPiece name = element.original_tag;
    gumbo_tag_from_original_text(&name);
    return QByteArray(name.data, qsizetype(name.length)).toLower();
}

bool IsEmpty(const GumboElement& element)
{
    for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(element.children.data[i]);
        switch (child->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            return false;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
            if (PageOutlineDetail::HoldsText(child->v.text.text, qsizetype(std::strlen(child->v.text.text))))
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

// In document order, without recursion: a page may nest as deeply as Tidy lets through.
void Walk(const GumboNode* root, CPageOutline& outline)
{
    std::vector<const GumboNode*> stack{root};
    const auto pushChildren = [&stack](const GumboVector& children) {
        for (unsigned i = children.length; i > 0; --i)
            stack.push_back(static_cast<const GumboNode*>(children.data[i - 1]));
    };
    bool pendingSpace = false;
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        switch (node->type) {
        case GUMBO_NODE_DOCUMENT:
            pushChildren(node->v.document.children);
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = node->v.element;
            const QByteArray name = ElementName(element);
            CPageOutline::CElementCount& count = outline.elements[name];
            ++count.all;
            if (IsEmpty(element))
                ++count.empty;
            for (unsigned i = 0; i < element.attributes.length; ++i) {
                const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                ++outline.attributes[CPageOutline::AttributeKey(name, QByteArray(attribute->name).toLower())];
            }
            pendingSpace = true;
            pushChildren(element.children);
            break;
        }
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_CDATA:
            PageOutlineDetail::AppendText(outline, node->v.text.text,
                                          qsizetype(std::strlen(node->v.text.text)), pendingSpace);
            break;
        case GUMBO_NODE_WHITESPACE:
            pendingSpace = true;
            break;
        default:
            break;
        }
    }
}

} // namespace

CPageOutline OutlineOfHtml(QByteArrayView page)
{
    CPageOutline outline;
    const QByteArray converted = PageOutlineDetail::Utf16AsUtf8(page);
    const QByteArrayView text = converted.isEmpty() ? page : QByteArrayView(converted);
    CParseArena arena(ParseMemoryLimit(), ParseTimeLimitMs(text.size()));
    const GumboOutput* parsed = arena.Parse(text.data(), size_t(text.size()));
    switch (arena.Stopped()) {
    case CParseArena::Stop::Memory:
        outline.failure = QStringLiteral("its parse needs more than %1 MiB").arg(ParseMemoryLimit() >> 20);
        return outline;
    case CParseArena::Stop::Time:
        outline.failure = PageOutlineDetail::TookTooLong(ParseTimeLimitMs(text.size()));
        return outline;
    case CParseArena::Stop::None:
        break;
    }
    if (!parsed || !parsed->document) {
        outline.failure = QStringLiteral("the HTML parser gave no document");
        return outline;
    }
    Walk(parsed->document, outline);
    return outline;
}
