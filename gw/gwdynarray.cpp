/*
 * Keeps elements of one fixed size in a single zero-filled block that grows when the writable
 * access() reaches past its end; growing may move the block, so element pointers must not be kept
 * across it.
 */
#include "gw/gwdynarray.h"

#include <cstring>

GwDynArray::GwDynArray(int count, int element_size, int grow)
    : elem_(element_size > 0 ? element_size : 1), grow_(grow > 0 ? grow : 1)
{
    resize(count > 0 ? count : 0);
}

GwDynArray::~GwDynArray() = default;

int GwDynArray::resize(int count)
{
    if (count < 0)
        return 0;
    const std::size_t bytes = std::size_t(count) * std::size_t(elem_);
    const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    const std::size_t old_bytes = std::size_t(count_) * std::size_t(elem_);
    store_.resize(units);
    // Bytes that come back after a shrink must be zero again.
    if (bytes > old_bytes)
        std::memset(reinterpret_cast<unsigned char*>(store_.data()) + old_bytes, 0, bytes - old_bytes);
    count_ = count;
    return 1;
}

void* GwDynArray::access(int i)
{
    if (i < -1)
        return nullptr;
    if (i == -1)
    {
        // -1 appends: the index is the old count, read before resize() changes it.
        i = count_;
        resize(count_ + grow_);
    }
    else if (i >= count_)
    {
        // Grows in whole steps: with 10 elements, grow_ 4 and i = 17, steps is 7 / 4 + 1 = 2,
        // giving 18.
        int steps = (i - count_) / grow_ + 1;
        resize(count_ + steps * grow_);
    }
    return reinterpret_cast<unsigned char*>(store_.data()) + std::size_t(i) * std::size_t(elem_);
}

const void* GwDynArray::access(int i) const
{
    return element(i);
}

void* GwDynArray::element(int i) const
{
    if (i < 0 || i >= count_)
        return nullptr;
    auto* base = reinterpret_cast<const unsigned char*>(store_.data());
    return const_cast<unsigned char*>(base) + std::size_t(i) * std::size_t(elem_);
}
