/*
 * Allocates expat's blocks with a hidden header in front of each, so that their sizes can be
 * counted against a limit. New blocks find their counter through the thread's current memory,
 * which the constructor sets and the destructor puts back; resizing and freeing find it through
 * the header.
 */
#include "pocketquery/parsermemory.h"

#include <cstddef>
#include <cstdlib>

namespace {

thread_local ParserMemory *currentMemory = nullptr;

}   // namespace

// Put in front of every block, padded so that the block keeps malloc's alignment.
struct alignas(std::max_align_t) ParserMemory::Block
{
    ParserMemory *owner;
    size_t size;
};

ParserMemory::ParserMemory(qint64 byteLimit) : limit(byteLimit), previous(currentMemory)
{
    currentMemory = this;
}

ParserMemory::~ParserMemory()
{
    // Instances on a thread must end in the reverse order of their creation, or the wrong one
    // becomes current again.
    currentMemory = previous;
}

const XML_Memory_Handling_Suite *ParserMemory::suite()
{
    static const XML_Memory_Handling_Suite functions{allocate, reallocate, release};
    return &functions;
}

bool ParserMemory::charge(qint64 bytes)
{
    if (used + bytes > limit) {
        refused = true;
        return false;
    }
    used += bytes;
    return true;
}

void *ParserMemory::allocate(size_t size)
{
    ParserMemory *const memory = currentMemory;
    if (!memory || !memory->charge(static_cast<qint64>(size)))
        return nullptr;
    auto *block = static_cast<Block *>(std::malloc(sizeof(Block) + size));
    if (!block) {
        memory->used -= static_cast<qint64>(size);
        return nullptr;
    }
    *block = Block{memory, size};
    return block + 1;
}

void *ParserMemory::reallocate(void *pointer, size_t size)
{
    if (!pointer)
        return allocate(size);
    Block *const block = static_cast<Block *>(pointer) - 1;
    ParserMemory *const memory = block->owner;
    // Negative when a block shrinks: going from 100 to 40 bytes charges -60.
    const qint64 growth = static_cast<qint64>(size) - static_cast<qint64>(block->size);
    if (!memory->charge(growth))
        return nullptr;
    auto *moved = static_cast<Block *>(std::realloc(block, sizeof(Block) + size));
    if (!moved) {
        // A failed realloc leaves the old block valid, so the count returns to match it.
        memory->used -= growth;
        return nullptr;
    }
    moved->size = size;
    return moved + 1;
}

void ParserMemory::release(void *pointer)
{
    if (!pointer)
        return;
    Block *const block = static_cast<Block *>(pointer) - 1;
    block->owner->used -= static_cast<qint64>(block->size);
    std::free(block);
}
