#pragma once
// A process-wide list of the live (active and enabled) components of one kind, kept by their enable and disable
// hooks, so the renderer walks what it draws instead of searching the scene every frame.

#include <cstddef>
#include <vector>

namespace mf {

template <class T> class RenderLiveList {
public:
    static constexpr size_t kNone = size_t(-1);
    /// Adds `t`; `slot` is the member of `t` that remembers its place.
    static void add(T* t, size_t& slot)
    {
        if (slot != kNone) return;
        slot = items().size();
        items().push_back(t);
    }
    static void remove(T* t, size_t& slot)
    {
        auto& v = items();
        if (slot == kNone || slot >= v.size() || v[slot] != t) return;
        // Swap with the last entry; order does not matter, the renderer sorts what it draws.
        T* last = v.back();
        v[slot] = last;
        slotOf(last) = slot;
        v.pop_back();
        slot = kNone;
    }
    static std::vector<T*>& items()
    {
        static std::vector<T*> v;
        return v;
    }

private:
    static size_t& slotOf(T* t) { return t->liveSlot_; }
};

} // namespace mf
