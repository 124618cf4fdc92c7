#include "platform/win/SharedBytes.h"

#include <limits>
#include <new>
#include <stdexcept>

TSharedBytes::Block* TSharedBytes::Allocate(size_t size) {
    if (size > std::numeric_limits<uint32_t>::max()) throw std::length_error("shared bytes above 4 GiB");
    void* memory = ::operator new(sizeof(Block) + size);
    Block* block = new (memory) Block;
    block->references = 1;
    block->size = static_cast<uint32_t>(size);
    return block;
}

void TSharedBytes::Free(Block* block) noexcept {
    block->~Block();
    ::operator delete(block);
}
