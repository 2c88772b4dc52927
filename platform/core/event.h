#pragma once
// Class-wide multicast events. A raiser declares `static inline Event<int> SetLevelType;`; subscribers pair every
// `add(this, &Class::Handler)` with a `remove(this, &Class::Handler)` in their enable and disable hooks.
//
// Rules: add appends (the same pair twice is called twice); remove takes out one matching (object, member) entry,
// the last one added; raise calls the subscribers in subscription order over a snapshot of the list, so a handler
// may add or remove subscriptions while the event runs without affecting that raise; an entry whose object has
// been freed is skipped and dropped, never called. Raising an event nobody listens to does nothing. A raise
// allocates nothing unless a handler changes the list during it.

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

namespace mf {

template <class... Args> class Event {
public:
    template <class C> void add(C* obj, void (C::*method)(Args...))
    {
        Entry e;
        e.owner = static_cast<Object*>(obj)->handle();
        e.target = obj;
        storeMethod(e, method);
        e.thunk = [](void* target, const Entry& entry, Args... args) {
            void (C::*m)(Args...);
            std::memcpy(&m, entry.method, sizeof(m));
            (static_cast<C*>(target)->*m)(std::forward<Args>(args)...);
        };
        mutableList().push_back(std::move(e));
    }

    template <class C> void remove(C* obj, void (C::*method)(Args...))
    {
        if (!list_) return;
        Entry probe;
        storeMethod(probe, method);
        Handle owner = static_cast<Object*>(obj)->handle();
        const auto& current = *list_;
        for (size_t i = current.size(); i-- > 0;) {
            const Entry& e = current[i];
            if (!e.fn && e.owner == owner && std::memcmp(e.method, probe.method, sizeof(probe.method)) == 0) {
                auto& list = mutableList();
                list.erase(list.begin() + long(i));
                return;
            }
        }
    }

    /// A subscription by a free function object, tied to `owner`'s life (tests and tools).
    void addListener(Object* owner, std::function<void(Args...)> fn)
    {
        Entry e;
        e.owner = owner ? owner->handle() : Handle{};
        e.fn = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        mutableList().push_back(std::move(e));
    }
    void removeListeners(Object* owner)
    {
        if (!list_ || !owner) return;
        auto& list = mutableList();
        std::erase_if(list, [&](const Entry& e) { return e.fn && e.owner == owner->handle(); });
    }

    void raise(Args... args)
    {
        if (!list_ || list_->empty()) return;
        // Holding a second reference makes any change during the raise copy the list first (copy on write), so
        // this loop walks an unchanging snapshot.
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.fn) {
                if (e.owner && !HandleTable::resolve(e.owner)) {
                    sawDead = true;
                    continue;
                }
                (*e.fn)(args...);
                continue;
            }
            if (HandleTable::resolve(e.owner) == nullptr) {
                sawDead = true;
                continue;
            }
            e.thunk(e.target, e, args...);
        }
        if (sawDead) dropDead();
    }

    void operator()(Args... args) { raise(args...); }
    bool empty() const { return !list_ || list_->empty(); }
    bool hasSubscribers() const { return !empty(); }
    size_t count() const { return list_ ? list_->size() : 0; }
    void clear() { list_.reset(); }

private:
    struct Entry;
    using Thunk = void (*)(void*, const Entry&, Args...);
    struct Entry {
        Handle owner;
        void* target = nullptr;
        alignas(void*) unsigned char method[2 * sizeof(void*)] = {};
        Thunk thunk = nullptr;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };

    template <class M> static void storeMethod(Entry& e, M method)
    {
        static_assert(sizeof(M) <= sizeof(e.method), "member pointer too large");
        std::memcpy(e.method, &method, sizeof(M));
    }

    std::vector<Entry>& mutableList()
    {
        if (!list_)
            list_ = std::make_shared<std::vector<Entry>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<Entry>>(*list_);
        return const_cast<std::vector<Entry>&>(*list_);
    }

    void dropDead()
    {
        auto& list = mutableList();
        std::erase_if(list, [](const Entry& e) { return e.owner && HandleTable::resolve(e.owner) == nullptr; });
    }

    std::shared_ptr<const std::vector<Entry>> list_;
};

} // namespace mf
