#include "framework/odynarray.h"

ODynPtrArray::~ODynPtrArray()
{
    for (int i = 0; i < size(); ++i)
        if (PtrAt(i))
        {
            // storage only: typed owners delete their elements with the right type before this
            ::operator delete(PtrAt(i));
            PtrAt(i) = nullptr;
        }
}

int ODynPtrArray::Count()
{
    int n = 0;
    for (int i = 0; i < size(); ++i)
        if (PtrAt(i))
            ++n;
    return n;
}

ODynObjPtrArray::~ODynObjPtrArray()
{
    for (int i = 0; i < size(); ++i)
        if (PtrAt(i))
        {
            delete static_cast<ODynArray*>(PtrAt(i));
            PtrAt(i) = nullptr;
        }
}
