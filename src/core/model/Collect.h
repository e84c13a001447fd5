#pragma once
// Pointer lists: TMyList, an ordered list of object references with an explicit
// capacity (Limit) and growth step (Delta), and TMySortedList, a TMyList kept in key
// order and searched by binary search. The cell table, each cell's point list and the
// polygon chains are built on them, and their rules for growth, duplicates and
// insertion positions decide the order in which points are stored and therefore
// written. A list never owns its items: clearing or destroying it leaves them alive.
//
// Limit is a logical capacity that grows by exactly Delta when an insertion finds the
// list full; the vector underneath may grow geometrically, so a large cell does not
// reallocate on every insertion.

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace zr {

// The one error of the pointer lists.
class CollException : public std::runtime_error {
public:
    explicit CollException(const std::string& message) : std::runtime_error(message) {}
};

template <typename T> class TMyList {
public:
    using ItemPtr = T*;

    TMyList(std::int32_t ALimit, std::int32_t ADelta) : Delta(ADelta) { TMyList::SetLimit(ALimit); }
    TMyList(const TMyList&) = delete;
    TMyList& operator=(const TMyList&) = delete;
    virtual ~TMyList() = default;

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t Limit() const { return limit_; }
    ItemPtr At(std::int32_t index) const { return items_[static_cast<std::size_t>(index)]; }
    ItemPtr operator[](std::int32_t index) const { return At(index); }
    virtual void Put(std::int32_t index, ItemPtr item) { items_[static_cast<std::size_t>(index)] = item; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool empty() const { return items_.empty(); }

    // Raises CollException for codes -1 (index), -2 (overflow) and -3 (underflow);
    // any other code returns. Callers return after it and leave the list unchanged.
    virtual void Error(std::int32_t Code, std::int32_t Info) {
        switch (Code) {
        case -1:
            throw CollException("Collection error; wrong index: " + std::to_string(Info));
        case -2:
            throw CollException("Collection overflow - cannot grow!");
        case -3:
            throw CollException("Collection underflow - cannot shrink!");
        default:
            return;
        }
    }

    // Destroys an item the list was asked to free. Lists that hold items owned
    // elsewhere override this to do nothing.
    virtual void FreeItem(ItemPtr item) {
        if constexpr (std::is_destructible_v<T> && !std::is_void_v<T>) delete item;
    }

    // First index holding the same reference, or -1.
    virtual std::int32_t IndexOf(ItemPtr item) const { return IdentityIndexOf(item); }

    virtual void Add(ItemPtr item) { Insert(Count(), item); }

    // Room for n items underneath, so that inserting up to n cannot run out of memory
    // (growing geometrically, as insertion does).
    void Reserve(std::int32_t n) {
        const auto want = static_cast<std::size_t>(n > 0 ? n : 0);
        if (want > items_.capacity()) items_.reserve(std::max(want, 2 * items_.capacity()));
    }

    virtual void SetLimit(std::int32_t ALimit) {
        if (ALimit < Count()) {
            Error(-3, 0);
            return;
        }
        limit_ = ALimit;
    }

    // Insert, Delete, Clear, Put and SwapItems are every change of the items: a list
    // keeping something beside them overrides these.
    virtual void Insert(std::int32_t Index, ItemPtr item) {
        if (Index < 0 || Index > Count()) {
            Error(-1, Index);
            return;
        }
        if (Count() == limit_) {
            if (Delta == 0) {
                Error(-2, 0);
                return;
            }
            SetLimit(limit_ + Delta);
            if (Count() >= limit_) return; // an override refused to grow
        }
        items_.insert(items_.begin() + Index, item);
    }

    virtual void Delete(std::int32_t Index) {
        if (Index < 0 || Index >= Count()) {
            Error(-1, Index);
            return;
        }
        items_.erase(items_.begin() + Index);
    }

    // Removes by identity, also on sorted lists; an absent item is an index error (-1).
    void Remove(ItemPtr item) { Delete(IdentityIndexOf(item)); }

    virtual void Clear() { items_.clear(); }
    // Exchanges the items with `other` (the edit history's images), without allocating.
    virtual void SwapItems(std::vector<ItemPtr>& other) noexcept { items_.swap(other); }

    void Free(ItemPtr item) {
        Remove(item);
        FreeItem(item);
    }

    // Deletes every null slot, keeping the order of the others.
    void Pack() {
        for (std::int32_t i = Count() - 1; i >= 0; --i)
            if (items_[static_cast<std::size_t>(i)] == nullptr) Delete(i);
    }

    std::int32_t Delta;

protected:
    std::int32_t IdentityIndexOf(ItemPtr item) const {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (items_[i] == item) return static_cast<std::int32_t>(i);
        return -1;
    }

    std::vector<ItemPtr> items_;
    std::int32_t limit_ = 0;
};

// A list kept in key order. Key defaults to the item reference itself.
template <typename T, typename Key = const T*> class TMySortedList : public TMyList<T> {
public:
    using typename TMyList<T>::ItemPtr;
    using TMyList<T>::Count;
    using TMyList<T>::At;

    TMySortedList(std::int32_t ALimit, std::int32_t ADelta) : TMyList<T>(ALimit, ADelta) {}

    bool Duplicates = false;

    // Negative when Key1 sorts before Key2, 0 when equal, positive after.
    virtual int Compare(const Key& Key1, const Key& Key2) const = 0;

    virtual Key KeyOf(ItemPtr item) const {
        if constexpr (std::is_convertible_v<ItemPtr, Key>)
            return item;
        else
            throw std::logic_error("TMySortedList::KeyOf must be overridden for this key type");
    }

    // Binary search. Returns whether an item with an equal key exists; Index gets its
    // position (with duplicates: the leftmost of the equal ones) or, when absent, the
    // position at which the key would be inserted.
    virtual bool Search(const Key& key, std::int32_t& Index) const {
        std::int32_t L = 0;
        std::int32_t H = Count() - 1;
        bool found = false;
        while (L <= H) {
            const std::int32_t I = L + (H - L) / 2;
            const int C = Compare(KeyOf(At(I)), key);
            if (C < 0) {
                L = I + 1;
            } else {
                H = I - 1;
                if (C == 0) {
                    found = true;
                    if (!Duplicates) L = I;
                }
            }
        }
        Index = L;
        return found;
    }

    // Position of the item: with duplicates the exact reference, scanning on from the
    // first equal key; without, the position of the equal key whatever the reference.
    std::int32_t IndexOf(ItemPtr item) const override {
        std::int32_t I = 0;
        if (!Search(KeyOf(item), I)) return -1;
        if (Duplicates)
            while (I < Count() && At(I) != item)
                ++I;
        return I < Count() ? I : -1;
    }

    // Inserts in key order, in front of equal keys; with Duplicates false an item whose
    // key is present is silently not inserted.
    virtual void InsertSort(ItemPtr item) {
        std::int32_t I = 0;
        if (!Search(KeyOf(item), I) || Duplicates) this->Insert(I, item);
    }
};

} // namespace zr
