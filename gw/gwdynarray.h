// GwDynArray: a resizable block of equal-sized elements, the base of the
// system's typed arrays.  Elements are raw storage, zero when they appear;
// a copy copies the storage byte for byte (a pointer array's copy holds the
// same pointers).
//
// The element size is in bytes: an array of pointers must be made with
// sizeof(void*), which is 8 here, not the 4 of the old 32-bit program.
#pragma once

#include <cstddef>
#include <vector>

class GwDynArray
{
public:
    // count elements to start with (all zero), element size in bytes, and
    // the number of elements by which the array grows at least (>= 1).
    explicit GwDynArray(int count = 0, int element_size = int(sizeof(void*)), int grow = 1);
    GwDynArray(const GwDynArray& other) = default;
    GwDynArray& operator=(const GwDynArray& other) = default;
    virtual ~GwDynArray();

    int size() const { return count_; }
    int element_size() const { return elem_; }
    int grow_by() const { return grow_; }

    // Storage of element i.  An index at or beyond the end grows the array
    // (by whole steps of the growth) to hold it; -1 grows it by one step and
    // answers the first new element.  Any other negative index answers null.
    // Growing may move the storage: pointers from earlier calls then dangle.
    void* access(int i);
    // Without growing: null outside 0 .. size-1.
    const void* access(int i) const;
    void* element(int i) const;

    template <class T> T& at(int i) { return *static_cast<T*>(access(i)); }

protected:
    // Sets the number of elements; new ones are zero.  Returns 1, or 0 for a
    // negative count.
    virtual int resize(int count);

private:
    int count_ = 0;
    int elem_ = 1;
    int grow_ = 1;
    std::vector<std::max_align_t> store_; // aligned for pointers and doubles
};
