#pragma once
// The enabled components of one kind that an engine system walks each frame. Components add themselves when
// enabled and remove themselves when disabled or freed, keeping their slot in an `int liveIndex_` member (the
// component type befriends LiveList).

#include <cstddef>
#include <vector>

namespace mf {

/// Enabled components of one kind in enable order; safe against enabling and disabling while it is walked.
template <class T> class LiveList {
public:
    void add(T* item, int& slot)
    {
        if (slot >= 0) return;
        if (walking_ == 0 && holes_) compact();
        slot = int(items_.size());
        items_.push_back(item);
    }
    void remove(int& slot)
    {
        if (slot < 0) return;
        items_[size_t(slot)] = nullptr;
        slot = -1;
        holes_ = true;
    }
    /// Calls fn for every item enabled when the walk began and still enabled when its turn comes.
    template <class F> void forEach(F&& fn)
    {
        // Holes left by removals are closed before a walk, so unloading a scene costs one pass, not one per item.
        if (walking_ == 0 && holes_) compact();
        ++walking_;
        size_t n = items_.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items_[i]) fn(*t);
        --walking_;
    }
    /// Slots in use, counting those freed since the last walk.
    size_t size() const { return items_.size(); }

private:
    void compact()
    {
        size_t w = 0;
        for (size_t r = 0; r < items_.size(); ++r) {
            if (!items_[r]) continue;
            items_[w] = items_[r];
            slotOf(items_[w]) = int(w);
            ++w;
        }
        items_.resize(w);
        holes_ = false;
    }
    static int& slotOf(T* t) { return t->liveIndex_; }

    std::vector<T*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

} // namespace mf
