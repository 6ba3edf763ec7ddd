#pragma once

#include <QtGlobal>

#include <expat.h>

// Counts the memory of one expat parser, and what its reader keeps of the file beside it, and
// refuses what would pass the limit; expat then stops with XML_ERROR_NO_MEMORY. Expat's
// allocation functions take no context, so a new block is charged to the memory made current on
// the calling thread; a block records its owner, so growing and freeing it need no current
// memory.
class ParserMemory
{
public:
    explicit ParserMemory(qint64 limit);
    ~ParserMemory();
    ParserMemory(const ParserMemory &) = delete;
    ParserMemory &operator=(const ParserMemory &) = delete;

    // For XML_ParserCreate_MM.
    static const XML_Memory_Handling_Suite *suite();

    // Bytes the reader holds besides the parser's blocks: false, and exceeded() from then on,
    // when they would pass the limit.
    bool charge(qint64 bytes);
    void discharge(qint64 bytes) { used -= bytes; }

    bool exceeded() const { return refused; }

private:
    struct Block;
    static void *XMLCALL allocate(size_t size);
    static void *XMLCALL reallocate(void *pointer, size_t size);
    static void XMLCALL release(void *pointer);

    const qint64 limit;
    qint64 used = 0;
    bool refused = false;
    ParserMemory *const previous;   // current on this thread before this one
};
