#pragma once
// Weak handles. Every scene object and every component is an `Object` with a slot in one handle table; a `Ref<T>`
// stores the slot index and its generation, so a reference to something that was freed reads as null and no code
// can reach freed memory through it.

#include <cstdint>
#include <functional>
#include <vector>

namespace mf {

struct Handle {
    uint32_t index = 0; ///< 0 is the null handle
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
    explicit constexpr operator bool() const { return index != 0; }
};

class Object;

/// The process-wide table of live objects. Main thread only.
class HandleTable {
public:
    static Handle add(Object* obj);
    static void remove(Handle h);
    static Object* resolve(Handle h)
    {
        auto& s = slots();
        if (h.index == 0 || h.index >= s.size()) return nullptr;
        const Slot& slot = s[h.index];
        return slot.generation == h.generation ? slot.object : nullptr;
    }
    static size_t liveCount();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot>& slots();
    static std::vector<uint32_t>& freeList();
};

/// Base of everything that can be referenced weakly.
class Object {
public:
    Object() : handle_(HandleTable::add(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { HandleTable::remove(handle_); }
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

/// A weak reference to an Object of type T (or a type derived from it). Reads as null once the target is freed.
template <class T> class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Object*>(p)->handle() : Handle{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& o) : Ref(o.get()) {}

    T* get() const { return static_cast<T*>(HandleTable::resolve(handle_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    Handle handle() const { return handle_; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { handle_ = {}; }

private:
    Handle handle_;
};

} // namespace mf
