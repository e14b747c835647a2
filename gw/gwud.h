// User data handed to every kit callback.  A GwUD carries a pointer, a
// GwUDInt an integer, a GwUDCore the program object bound to a kit object.
// All of it lives in the base, so a GwUD copied from any of them (also by
// slicing) keeps what it carries.
#pragma once

#include <memory>

class GwUD
{
public:
    enum Kind
    {
        NONE,
        POINTER,
        INTEGER,
        CORE
    };

    GwUD() = default;
    GwUD(void* p) : kind_(p ? POINTER : NONE), ptr_(p) {}
    GwUD(const GwUD&) = default;
    GwUD& operator=(const GwUD&) = default;
    virtual ~GwUD();

    virtual std::unique_ptr<GwUD> clone() const { return std::make_unique<GwUD>(*this); }

    Kind kind() const { return kind_; }
    // Nothing carried: the "empty user data" of the callbacks.
    bool is_null() const { return kind_ == NONE || (kind_ != INTEGER && ptr_ == nullptr); }
    // The pointer carried (null for an integer datum).
    void* pointer() const { return ptr_; }
    void* data() const { return ptr_; }
    template <class T> T* as() const { return static_cast<T*>(ptr_); }
    // The integer carried (0 for a pointer datum).
    long to_int() const { return int_; }
    long value() const { return int_; }

    friend bool operator==(const GwUD& a, const GwUD& b)
    {
        return a.kind_ == b.kind_ && a.ptr_ == b.ptr_ && a.int_ == b.int_;
    }

protected:
    Kind kind_ = NONE;
    void* ptr_ = nullptr;
    long int_ = 0;
};

class GwUDInt : public GwUD
{
public:
    explicit GwUDInt(long v = 0)
    {
        kind_ = INTEGER;
        int_ = v;
    }
    std::unique_ptr<GwUD> clone() const override { return std::make_unique<GwUDInt>(*this); }
};

class GwUDCore : public GwUD
{
public:
    GwUDCore() { kind_ = CORE; }
    explicit GwUDCore(void* object)
    {
        kind_ = CORE;
        ptr_ = object;
    }
    // Takes what a plain GwUD carries (so user_data() can hand back any datum).
    explicit GwUDCore(const GwUD& ud) : GwUD(ud) {}
    std::unique_ptr<GwUD> clone() const override { return std::make_unique<GwUDCore>(*this); }
    void* object() const { return ptr_; }
};
