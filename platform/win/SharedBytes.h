#pragma once
// Bytes written once and then shared by every copy, as the platform's strings are: a copy costs
// a reference count, never the bytes, and the bytes go with the last copy. The empty value holds
// no memory.
// The copies of one write are used by one thread at a time (a table read on a worker thread is
// handed over whole): the count is a plain number, so that passes over large tables (copying or
// dropping 50,000 rows at a time) are not held up by atomic operations on memory that is not in
// the cache. Two threads that both keep copies share the bytes themselves, not these values.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

class TSharedBytes {
public:
    TSharedBytes() noexcept = default;
    // size bytes, written once by write(char* data); a size of 0 gives the empty value. Throws
    // std::length_error above 4 GiB.
    template <class Write>
    static TSharedBytes Make(size_t size, Write&& write) {
        TSharedBytes bytes;
        if (size == 0) return bytes;
        bytes.block_ = Allocate(size);
        write(bytes.block_->Data());
        return bytes;
    }

    TSharedBytes(const TSharedBytes& other) noexcept : block_(other.block_) {
        if (block_) ++block_->references;
    }
    TSharedBytes(TSharedBytes&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    TSharedBytes& operator=(const TSharedBytes& other) noexcept {
        TSharedBytes(other).swap(*this);
        return *this;
    }
    TSharedBytes& operator=(TSharedBytes&& other) noexcept {
        TSharedBytes(std::move(other)).swap(*this);
        return *this;
    }
    ~TSharedBytes() {
        if (block_ && --block_->references == 0) Free(block_);
    }
    void swap(TSharedBytes& other) noexcept { std::swap(block_, other.block_); }

    const char* data() const noexcept { return block_ ? block_->Data() : nullptr; }
    size_t size() const noexcept { return block_ ? block_->size : 0; }
    bool empty() const noexcept { return block_ == nullptr; }
    std::string_view View() const noexcept { return {data(), size()}; }
    // Both are copies of one Make: the same bytes, and they stay the same.
    bool SameAs(const TSharedBytes& other) const noexcept { return block_ == other.block_; }

private:
    struct Block {
        uint32_t references;
        uint32_t size;
        char* Data() { return reinterpret_cast<char*>(this + 1); }
    };
    static Block* Allocate(size_t size);
    static void Free(Block* block) noexcept;

    Block* block_ = nullptr;
};
