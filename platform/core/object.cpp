/*
 * Hands out table slots to live objects and recycles them, with add reusing the most recently
 * freed index before growing the table.
 */
#include "platform/core/object.h"

namespace mf {

std::vector<HandleTable::Slot>& HandleTable::slots()
{
    static std::vector<Slot> s(1); // slot 0 is the null handle
    return s;
}

std::vector<uint32_t>& HandleTable::freeList()
{
    static std::vector<uint32_t> f;
    return f;
}

Handle HandleTable::add(Object* obj)
{
    auto& s = slots();
    auto& f = freeList();
    uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    s[index].object = obj;
    return {index, s[index].generation};
}

void HandleTable::remove(Handle h)
{
    auto& s = slots();
    // Removing a handle twice fails the generation test, so a slot can't enter the free list
    // twice.
    if (h.index == 0 || h.index >= s.size() || s[h.index].generation != h.generation) return;
    s[h.index].object = nullptr;
    ++s[h.index].generation; // every outstanding Ref to this slot now reads as null
    freeList().push_back(h.index);
}

// Excludes the null slot and freed slots: 5 slots with 1 free means 3 live objects.
size_t HandleTable::liveCount() { return slots().size() - 1 - freeList().size(); }

} // namespace mf
