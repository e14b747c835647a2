// The program's typed dynamic arrays over the kit's GwDynArray.
#pragma once

#include "gw/gwdynarray.h"

class ODynArray : public GwDynArray
{
public:
    ODynArray(int count, int elementSize, int grow) : GwDynArray(count, elementSize, grow) {}
    ODynArray(const ODynArray&) = default;
    ~ODynArray() override = default;
    virtual int Count() = 0;

    void*& PtrAt(int i) { return *static_cast<void**>(access(i)); }
    unsigned& WordAt(int i) { return *static_cast<unsigned*>(access(i)); }
    using GwDynArray::resize;
};

// Pointers the array owns; a null slot is free.
class ODynPtrArray : public ODynArray
{
public:
    ODynPtrArray(int count = 1, int elementSize = (int)sizeof(void*), int grow = 1)
        : ODynArray(count, elementSize, grow)
    {
    }
    ODynPtrArray(const ODynPtrArray&) = default;
    ~ODynPtrArray() override;
    int Count() override;
    void*& operator[](int i) { return PtrAt(i); }
};

// Pointers to objects of this family, deleted through their virtual destructors.
class ODynObjPtrArray : public ODynPtrArray
{
public:
    ODynObjPtrArray(int count = 1, int grow = 1) : ODynPtrArray(count, (int)sizeof(void*), grow) {}
    ~ODynObjPtrArray() override;
    ODynArray*& At(int i) { return *reinterpret_cast<ODynArray**>(&PtrAt(i)); }
};

// The owning record arrays of the menu bar, the tool bar and popup menus: T* per slot.
template <class T> class ODynRecordArray : public GwDynArray
{
public:
    ODynRecordArray(int count = 1, int grow = 1) : GwDynArray(count, (int)sizeof(void*), grow) {}
    ODynRecordArray(const ODynRecordArray&) = delete;
    ~ODynRecordArray() override
    {
        for (int i = 0; i < size(); ++i)
        {
            delete Slot(i);
            Slot(i) = nullptr;
        }
    }
    T*& Slot(int i) { return *static_cast<T**>(access(i)); }
    int FirstFree()
    {
        for (int i = 0; i < size(); ++i)
            if (!Slot(i))
                return i;
        return -1;
    }
    // The first stored record that matches, or null.
    template <class Match> T* FindIf(Match match)
    {
        for (int i = 0; i < size(); ++i)
            if (T* r = Slot(i); r && match(*r))
                return r;
        return nullptr;
    }
    // Deletes every stored record that matches and frees its slot.
    template <class Match> void RemoveIf(Match match)
    {
        for (int i = 0; i < size(); ++i)
            if (T* r = Slot(i); r && match(*r))
            {
                delete r;
                Slot(i) = nullptr;
            }
    }
    // Stores into the first free slot, growing by one slot at the end when none is free.
    void Store(T* rec)
    {
        int i = FirstFree();
        if (i < 0)
            *static_cast<T**>(access(-1)) = rec;
        else
            Slot(i) = rec;
    }
};
