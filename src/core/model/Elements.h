#pragma once
// The elements of a network: points (nodes and shape points) and links.
//
// A point is either a node or a shape point (type code 101). A link joins an A node
// to a B node and may bend through an ordered list of shape points; it is two small
// end objects (TLink), one in each end node's link list, sharing one TLinkValues
// record that holds everything about the link. Deleting is soft: the drawn flag
// (IsDrawnN for points, IsDrawnL for links) is cleared, and every walk, count, search
// and writer skips undrawn elements.
//
// Elements live in the network document's object store (TElementStore) at stable
// addresses; every list and cell holds plain non-owning pointers. Per-element memory
// matters (networks of a million links are opened), so optional parts are allocated
// only when used: the polygon lists, the string values (one block an element), labels
// longer than seven characters, and the fields most elements leave at their default
// (format, notes, polygon rectangle: TElementExtras). Lists that are usually short or
// empty cost one pointer, and an end object holds only its record and its side.

#include "model/Collect.h"
#include "schema/EntityClasses.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {

class THashTable;
class THashEntry;
struct TModelWindow;
class TLink;
struct TLinkValues;
class TNode;
class TShapePoint;
class TMyPolygonList;
class TYourPolygonList;

constexpr std::int32_t kCoordinateLimit = 512000; // coordinates lie within -512000 .. 512000
constexpr std::uint8_t kShapePointType = 101;     // NType of a shape point ('e')
constexpr std::int32_t kEmptyCoord = 2147483647;  // the sides of an empty rectangle

// A rectangle of network units; "empty" is left = top = 2147483647,
// right = bottom = -2147483647. Widening always goes through Include/Union, which
// treat the empty sides as absent, so they are never shifted or grown in 32 bits.
struct TRect {
    std::int32_t left = kEmptyCoord;
    std::int32_t top = kEmptyCoord;
    std::int32_t right = -kEmptyCoord;
    std::int32_t bottom = -kEmptyCoord;

    static TRect Empty() { return {}; }
    static TRect Point(std::int32_t x, std::int32_t y) { return {x, y, x, y}; }
    bool IsEmpty() const { return left > right || top > bottom; }
    void Include(std::int32_t x, std::int32_t y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void Union(const TRect& r) {
        if (r.IsEmpty()) return;
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    bool Contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
    bool operator==(const TRect&) const = default;
};

// The key of a point within its cell, or of a cell within the table: one 32-bit
// value whose high half is ykey and low half xkey (both 16-bit signed).
struct MyKeyRecord {
    std::int32_t whole = 0;

    static MyKeyRecord Make(std::int32_t xkey, std::int32_t ykey) {
        const auto hi =
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(ykey)));
        const auto lo =
            static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(xkey)));
        return {static_cast<std::int32_t>((hi << 16) | lo)};
    }
    std::int16_t xkey() const {
        return static_cast<std::int16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
    }
    std::int16_t ykey() const { return static_cast<std::int16_t>(static_cast<std::uint32_t>(whole) >> 16); }
    bool operator==(const MyKeyRecord&) const = default;
};

// A short text in 8 bytes (labels, notes, census ids). Up to 7 characters are kept in
// place, so short labels such as node numbers cost nothing beyond the element; a longer
// text is one block holding its length and characters. All zero is empty.
class TShortText {
public:
    TShortText() = default;
    TShortText(std::string_view s) { assign(s); }
    TShortText(const TShortText& o) { assign(o.view()); }
    TShortText& operator=(const TShortText& o) {
        if (this != &o) assign(o.view());
        return *this;
    }
    TShortText(TShortText&& o) noexcept {
        std::memcpy(bytes_, o.bytes_, sizeof bytes_);
        std::memset(o.bytes_, 0, sizeof o.bytes_);
    }
    TShortText& operator=(TShortText&& o) noexcept {
        if (this != &o) {
            release();
            std::memcpy(bytes_, o.bytes_, sizeof bytes_);
            std::memset(o.bytes_, 0, sizeof o.bytes_);
        }
        return *this;
    }
    TShortText& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    ~TShortText() { release(); }

    std::string_view view() const {
        if (IsInline())
            return {bytes_ + 1, static_cast<std::size_t>(static_cast<unsigned char>(bytes_[0]) >> 1)};
        const char* block = Block();
        if (!block) return {};
        std::uint32_t n;
        std::memcpy(&n, block, sizeof n);
        return {block + sizeof n, n};
    }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(view()); }
    bool empty() const { return bytes_[0] == 0 && !Block(); }
    std::size_t size() const { return view().size(); }
    bool operator==(std::string_view s) const { return view() == s; }
    // Whether the text took a block of its own.
    bool OnHeap() const { return Block() != nullptr; }

private:
    static constexpr std::size_t kInline = 7;
    static_assert(std::endian::native == std::endian::little,
                  "the inline mark is the block address's low byte");
    // A block's address is even, so an odd first byte marks an inline text.
    bool IsInline() const { return (bytes_[0] & 1) != 0; }
    char* Block() const {
        if (IsInline()) return nullptr;
        char* p;
        std::memcpy(&p, bytes_, sizeof p);
        return p;
    }
    void release() {
        delete[] Block();
        std::memset(bytes_, 0, sizeof bytes_);
    }
    void assign(std::string_view s) {
        if (s.size() <= kInline) {
            char in[8] = {};
            in[0] = static_cast<char>((s.size() << 1) | 1u);
            if (!s.empty()) std::memcpy(in + 1, s.data(), s.size());
            if (s.empty()) in[0] = 0;
            release();
            std::memcpy(bytes_, in, sizeof bytes_);
            return;
        }
        const auto n = static_cast<std::uint32_t>(s.size());
        char* block = new char[sizeof n + s.size()];
        std::memcpy(block, &n, sizeof n);
        std::memcpy(block + sizeof n, s.data(), s.size());
        release();
        std::memcpy(bytes_, &block, sizeof block);
    }
    alignas(8) char bytes_[8] = {};
};
static_assert(sizeof(TShortText) == 8);

// A growable list of plain pointers in one pointer (no allocation while empty): the
// count and the room live in front of the items, in the same block.
template <typename T> class TPtrVector {
public:
    TPtrVector() = default;
    TPtrVector(const TPtrVector&) = delete;
    TPtrVector& operator=(const TPtrVector&) = delete;
    ~TPtrVector() { Free(block_); }

    std::int32_t Count() const { return block_ ? static_cast<std::int32_t>(block_->count) : 0; }
    bool empty() const { return Count() == 0; }
    T* At(std::int32_t i) const { return Items()[i]; }
    T* operator[](std::int32_t i) const { return Items()[i]; }
    T* const* begin() const { return Items(); }
    T* const* end() const { return Items() + Count(); }

    void Add(T* item) { Insert(Count(), item); }
    // Room for n items, so that inserting up to n cannot run out of memory. Either
    // grows or, when memory runs out, leaves the list as it was.
    void Reserve(std::int32_t n) {
        if (n <= 0 || static_cast<std::uint32_t>(n) <= Capacity()) return;
        const std::uint32_t cap = std::max(static_cast<std::uint32_t>(n), Capacity() * 2);
        Block* grown = static_cast<Block*>(::operator new(sizeof(Block) + sizeof(T*) * cap));
        grown->count = static_cast<std::uint32_t>(Count());
        grown->cap = cap;
        std::copy(begin(), end(), grown->items());
        Free(block_);
        block_ = grown;
    }
    // Inserts at 0 <= index <= Count; returns false for any other index.
    bool Insert(std::int32_t index, T* item) {
        if (index < 0 || index > Count()) return false;
        if (static_cast<std::uint32_t>(Count()) == Capacity())
            Reserve(Capacity() == 0 ? 2 : static_cast<std::int32_t>(Capacity() * 2));
        T** items = block_->items();
        std::copy_backward(items + index, items + block_->count, items + block_->count + 1);
        items[index] = item;
        ++block_->count;
        return true;
    }
    std::int32_t IndexOf(const T* item) const {
        for (std::int32_t i = 0; i < Count(); ++i)
            if (Items()[i] == item) return i;
        return -1;
    }
    void Delete(std::int32_t index) {
        if (index < 0 || index >= Count()) return;
        T** items = block_->items();
        std::copy(items + index + 1, items + block_->count, items + index);
        --block_->count;
    }
    bool Remove(const T* item) {
        const std::int32_t i = IndexOf(item);
        if (i < 0) return false;
        Delete(i);
        return true;
    }
    void Clear() {
        if (block_) block_->count = 0;
    }
    void Swap(TPtrVector& o) noexcept { std::swap(block_, o.block_); }
    // Becomes a copy of `o` (its items in its order).
    void CopyFrom(const TPtrVector& o) {
        if (&o == this) return;
        Reserve(o.Count());
        if (!block_) return;
        std::copy(o.begin(), o.end(), block_->items());
        block_->count = static_cast<std::uint32_t>(o.Count());
    }

private:
    struct Block {
        std::uint32_t count;
        std::uint32_t cap;
        T** items() { return reinterpret_cast<T**>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(T*) == 0);
    static void Free(Block* b) {
        if (b) ::operator delete(b);
    }
    std::uint32_t Capacity() const { return block_ ? block_->cap : 0; }
    T* const* Items() const { return block_ ? block_->items() : nullptr; }
    Block* block_ = nullptr;
};

// The values of an element's string attributes, in the order of their string
// positions, all in one block: the count, the end of each string, then the
// characters. Costs one pointer while the element has none.
class TAttStrings {
public:
    // One string of the list, assignable in place.
    class Ref {
    public:
        Ref(TAttStrings& owner, std::int32_t i) : owner_(owner), i_(i) {}
        Ref(const Ref&) = default;
        Ref& operator=(std::string_view s) {
            owner_.Set(i_, s);
            return *this;
        }
        Ref& operator=(const Ref& o) { return *this = o.view(); }
        std::string_view view() const { return std::as_const(owner_)[i_]; }
        operator std::string_view() const { return view(); }
        std::string str() const { return std::string(view()); }
        std::size_t size() const { return view().size(); }
        bool empty() const { return view().empty(); }
        bool operator==(std::string_view s) const { return view() == s; }

    private:
        TAttStrings& owner_;
        std::int32_t i_;
    };

    TAttStrings() = default;
    TAttStrings(const TAttStrings& o) { *this = o; }
    TAttStrings& operator=(const TAttStrings& o);
    TAttStrings(TAttStrings&& o) noexcept : block_(std::exchange(o.block_, nullptr)) {}
    TAttStrings& operator=(TAttStrings&& o) noexcept {
        if (this != &o) {
            delete[] block_;
            block_ = std::exchange(o.block_, nullptr);
        }
        return *this;
    }
    ~TAttStrings() { delete[] block_; }

    std::int32_t Count() const { return static_cast<std::int32_t>(Word(0)); }
    std::string_view operator[](std::int32_t i) const {
        const std::uint32_t from = i == 0 ? 0 : Word(static_cast<std::size_t>(i));
        const std::uint32_t to = Word(static_cast<std::size_t>(i) + 1);
        return {Chars() + from, to - from};
    }
    Ref operator[](std::int32_t i) { return Ref(*this, i); }
    // Drops strings from the end or adds empty ones at the end.
    void Resize(std::int32_t n);
    // Becomes the list of `texts` (anything whose items view as text), in one block.
    template <typename Texts> void Assign(const Texts& texts) {
        Rebuild(static_cast<std::int32_t>(std::size(texts)),
                [&](std::int32_t i) { return std::string_view(texts[static_cast<std::size_t>(i)]); });
    }
    void Add(std::string_view s);
    void Set(std::int32_t i, std::string_view s);
    void Clear() {
        delete[] block_;
        block_ = nullptr;
    }
    void Swap(TAttStrings& o) noexcept { std::swap(block_, o.block_); }
    // The characters of every string together.
    std::size_t CharCount() const { return Count() > 0 ? Word(static_cast<std::size_t>(Count())) : 0; }

private:
    std::uint32_t Word(std::size_t k) const {
        if (!block_) return 0;
        std::uint32_t w;
        std::memcpy(&w, block_ + 4 * k, sizeof w);
        return w;
    }
    const char* Chars() const { return block_ + 4 * (1 + static_cast<std::size_t>(Count())); }
    // Rebuilds the block with `count` strings, string i taken from `at(i)`.
    template <typename At> void Rebuild(std::int32_t count, At at);
    char* block_ = nullptr;
};

template <typename At> void TAttStrings::Rebuild(std::int32_t count, At at) {
    if (count <= 0) {
        Clear();
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    std::size_t chars = 0;
    for (std::int32_t i = 0; i < count; ++i)
        chars += at(i).size();
    char* block = new char[4 * (1 + n) + chars];
    const auto put = [&](std::size_t k, std::size_t w) {
        const auto v = static_cast<std::uint32_t>(w);
        std::memcpy(block + 4 * k, &v, sizeof v);
    };
    put(0, n);
    std::size_t end = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string_view s = at(i);
        if (!s.empty()) std::memcpy(block + 4 * (1 + n) + end, s.data(), s.size());
        end += s.size();
        put(static_cast<std::size_t>(i) + 1, end);
    }
    delete[] block_;
    block_ = block;
}

inline TAttStrings& TAttStrings::operator=(const TAttStrings& o) {
    if (this != &o) Rebuild(o.Count(), [&](std::int32_t i) { return o[i]; });
    return *this;
}

inline void TAttStrings::Resize(std::int32_t n) {
    const std::int32_t had = Count();
    if (n == had) return;
    Rebuild(n, [&](std::int32_t i) { return i < had ? std::as_const(*this)[i] : std::string_view(); });
}

inline void TAttStrings::Add(std::string_view s) {
    const std::int32_t had = Count();
    Rebuild(had + 1, [&](std::int32_t i) { return i < had ? std::as_const(*this)[i] : s; });
}

inline void TAttStrings::Set(std::int32_t i, std::string_view s) {
    if (i < 0 || i >= Count()) return;
    if (std::as_const(*this)[i] == s) return;
    Rebuild(Count(), [&](std::int32_t k) { return k == i ? s : std::as_const(*this)[k]; });
}

// A value array: one 8-byte cell per attribute of the element's type, null when the
// type has none. The count is kept in a header cell in front of the values, so an
// element without values pays one pointer.
class TValueSlots {
public:
    TValueSlots() = default;
    TValueSlots(const TValueSlots&) = delete;
    TValueSlots& operator=(const TValueSlots&) = delete;
    TValueSlots(TValueSlots&&) noexcept = default;
    TValueSlots& operator=(TValueSlots&&) noexcept = default;

    std::int32_t Count() const {
        if (!block_) return 0;
        std::int32_t n;
        std::memcpy(&n, block_[0].bytes.data(), sizeof n);
        return n;
    }
    // The array's size in bytes: 8 per attribute.
    std::int16_t size() const { return static_cast<std::int16_t>(8 * Count()); }
    TValueCell* data() const { return block_ ? block_.get() + 1 : nullptr; }
    TValueCell& operator[](std::int32_t i) const { return data()[i]; }
    // Resizes to `count` cells (0..100), keeping the existing ones and setting new
    // ones to 0.
    void Resize(std::int32_t count);
    // Sized to `count`, holding as many cells of `from` as exist, the rest 0.
    void CopyFrom(const TValueSlots& from, std::int32_t count);
    void Clear() { block_.reset(); }

private:
    std::unique_ptr<TValueCell[]> block_;
};

// Two label content selections.
using entitylabelarray = std::array<std::uint8_t, 2>;

// How one element's label and symbol differ from its type's and the network's
// settings; zero everywhere means "as the type says".
struct TElementFormat {
    std::uint8_t Font = 0;
    std::uint8_t Place = 0;
    std::uint8_t BitmapOverride = 0;
    std::uint8_t PolygonStyle = 0; // nodes only
    entitylabelarray selectlabel{};
    std::int16_t XOffset = 0;
    std::int16_t YOffset = 0;

    bool operator==(const TElementFormat&) const = default;
    bool IsDefault() const { return *this == TElementFormat{}; }
};

// What most nodes and links leave at its default: kept apart, in a block made when one
// of them is first set to something else, so that an element without any pays one
// pointer. Every read goes through the accessors, which give the default when there
// is no block.
class TElementExtras {
public:
    TElementExtras() = default;
    TElementExtras(const TElementExtras&) = delete;
    TElementExtras& operator=(const TElementExtras&) = delete;

    const TElementFormat& Format() const { return block_ ? block_->format : kDefaultFormat; }
    void SetFormat(const TElementFormat& f) {
        if (block_ || !f.IsDefault()) Edit().format = f;
        Trim();
    }
    std::string_view Notes() const { return block_ ? block_->notes.view() : std::string_view(); }
    void SetNotes(std::string_view s) {
        if (block_ || !s.empty()) Edit().notes = s;
        Trim();
    }
    // The census id and polygon id a zone node was read with.
    std::string_view CensusId() const { return block_ ? block_->CENID.view() : std::string_view(); }
    void SetCensusId(std::string_view s) {
        if (block_ || !s.empty()) Edit().CENID = s;
        Trim();
    }
    // The bounding box of the polygon a node owns (empty when none).
    const TRect& PolygonRect() const { return block_ ? block_->PolygonRectangle : kEmptyRect; }
    void SetPolygonRect(const TRect& r) {
        if (block_ || r != TRect{}) Edit().PolygonRectangle = r;
        Trim();
    }
    std::int32_t PolyId() const { return block_ ? block_->PolyId : 0; }
    void SetPolyId(std::int32_t id) {
        if (block_ || id != 0) Edit().PolyId = id;
        Trim();
    }
    bool HasExtras() const { return block_ != nullptr; }
    // Makes the block now and keeps it even at the defaults: a polygon owner's
    // rectangle then changes without allocating (as when a read that ran out of
    // memory mends the rectangles).
    void KeepExtras() { Edit().kept = true; }

    // Changes single format fields in one statement, `e.EditFormat()->Font = 2;`: the
    // format is stored back when the statement ends.
    class TFormatEdit {
    public:
        explicit TFormatEdit(TElementExtras& e) : e_(e), f_(e.Format()) {}
        TFormatEdit(const TFormatEdit&) = delete;
        TFormatEdit& operator=(const TFormatEdit&) = delete;
        ~TFormatEdit() { e_.SetFormat(f_); }
        TElementFormat* operator->() { return &f_; }

    private:
        TElementExtras& e_;
        TElementFormat f_;
    };
    TFormatEdit EditFormat() { return TFormatEdit(*this); }

    // For element images: a deep copy, and an exchange of blocks (no allocation).
    void CopyExtrasFrom(const TElementExtras& o) {
        block_ = o.block_ ? std::make_unique<Block>(*o.block_) : nullptr;
    }
    void SwapExtras(TElementExtras& o) noexcept { block_.swap(o.block_); }

private:
    struct Block {
        TElementFormat format;
        std::int32_t PolyId = 0;
        TRect PolygonRectangle;
        TShortText notes;
        TShortText CENID;
        bool kept = false;
        bool IsDefault() const {
            if (kept) return false;
            return format.IsDefault() && PolyId == 0 && PolygonRectangle == TRect{} && notes.empty() &&
                   CENID.empty();
        }
    };
    static constexpr TElementFormat kDefaultFormat{};
    static constexpr TRect kEmptyRect{};
    Block& Edit() {
        if (!block_) block_ = std::make_unique<Block>();
        return *block_;
    }
    void Trim() {
        if (block_ && block_->IsDefault()) block_.reset();
    }
    std::unique_ptr<Block> block_;
};

class TNetworkPoint {
public:
    std::int32_t x_cent = 0;
    std::int32_t y_cent = 0;
    std::int32_t long_ = 0; // longitude (fixed point); "long" is a C++ keyword
    std::int32_t lat = 0;
    std::int32_t elev = 0;
    MyKeyRecord MyKey;
    double xreal = 0;
    double yreal = 0;
    // The owners whose chains contain this point; null while there are none.
    std::unique_ptr<TYourPolygonList> YourPolygonList;
    std::uint8_t NType = 0;
    bool IsDrawnN = false;
    bool Flag = false;
    bool IsActivePolygonCorner = false;
    // A node's layer (1 to 10). It lives here, in bytes the point record would leave
    // unused, so that searches and drawing find it on the cache line of the position;
    // a shape point does not use it.
    std::uint8_t Layer = 1;

    // Made and destroyed where the polygon lists are complete types (Elements.cpp).
    TNetworkPoint();
    TNetworkPoint(const TNetworkPoint&) = delete;
    TNetworkPoint& operator=(const TNetworkPoint&) = delete;
    ~TNetworkPoint();

    // Sets the position, the in-cell key and the exact position; zeroes long, lat and
    // elev; clears the marks; the point exists.
    void Create(std::int32_t x, std::int32_t y, std::int32_t cellLeft, std::int32_t cellTop);
    void setkey(std::int32_t x, std::int32_t y, std::int32_t cellLeft, std::int32_t cellTop) {
        MyKey = MyKeyRecord::Make(x - cellLeft, y - cellTop);
    }

    bool IsShapePoint() const { return NType == kShapePointType; }
    // The point as a node or as a shape point; null when it is the other kind.
    TNode* AsNode();
    const TNode* AsNode() const;
    TShapePoint* AsShapePoint();
    const TShapePoint* AsShapePoint() const;

    // The owner list, created on first use.
    TYourPolygonList& YourPolygons();
    std::int32_t YourPolygonCount() const;
};

class TShapePoint : public TNetworkPoint {
public:
    // The end object of the link this point bends.
    TLink* MyLink = nullptr;

    void Create(std::int32_t x, std::int32_t y, std::int32_t cellLeft, std::int32_t cellTop) {
        TNetworkPoint::Create(x, y, cellLeft, cellTop);
        NType = kShapePointType;
    }
};

// The link end objects of one node, in the order they were attached. Each entry also
// keeps whether its end is the A end (an end's side never changes once it is listed),
// so that a walk over the links leaving a node does not load the end objects of the
// links arriving there: in a network every link is listed twice, once at each end.
class TLinkList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TLink*;
        using difference_type = std::ptrdiff_t;
        using pointer = TLink* const*;
        using reference = TLink*;

        iterator() = default;
        explicit iterator(TLink* const* at) : at_(at) {}
        TLink* operator*() const { return Untagged(*at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const iterator&) const = default;

    private:
        TLink* const* at_ = nullptr;
    };

    std::int32_t Count() const { return items_.Count(); }
    bool empty() const { return items_.empty(); }
    TLink* At(std::int32_t i) const { return Untagged(items_[i]); }
    TLink* operator[](std::int32_t i) const { return At(i); }
    // Whether entry i is an A end, without loading the end object.
    bool IsAEndAt(std::int32_t i) const { return (reinterpret_cast<std::uintptr_t>(items_[i]) & 1) != 0; }
    // Where the entries are kept (to prefetch them).
    const void* Storage() const { return items_.begin(); }
    iterator begin() const { return iterator(items_.begin()); }
    iterator end() const { return iterator(items_.end()); }

    // `end` must have its side (IsAEnd) set.
    void Add(TLink* end) { items_.Add(Tagged(end)); }
    // Room for n entries (see TPtrVector::Reserve).
    void Reserve(std::int32_t n) { items_.Reserve(n); }
    bool Insert(std::int32_t index, TLink* end) { return items_.Insert(index, Tagged(end)); }
    std::int32_t IndexOf(const TLink* end) const { return end ? items_.IndexOf(Tagged(end)) : -1; }
    void Delete(std::int32_t index) { items_.Delete(index); }
    bool Remove(const TLink* end) { return end && items_.Remove(Tagged(end)); }
    void Clear() { items_.Clear(); }
    // Becomes a copy of `o`, entries and sides alike.
    void CopyFrom(const TLinkList& o) { items_.CopyFrom(o.items_); }
    void Swap(TLinkList& o) noexcept { items_.Swap(o.items_); }

    // The first end object leading to `node` (either direction) whose record is set.
    bool FindLink(const TNode* node, TLink*& link) const;
    // The first end object whose far node has serial `serial`.
    bool FindLinkSerial(std::int32_t serial, TLink*& link) const;
    // True when exactly two drawn links meet here, one arriving (this node is its B
    // end) and one leaving. "one" describes the arriving link (its far node and
    // record), "two" the leaving one.
    bool ValidCount(TNode*& nodeOne, TNode*& nodeTwo, TLinkValues*& dataOne, TLinkValues*& dataTwo) const;

private:
    static TLink* Tagged(const TLink* end);
    static TLink* Untagged(TLink* entry) {
        return reinterpret_cast<TLink*>(reinterpret_cast<std::uintptr_t>(entry) & ~std::uintptr_t{1});
    }
    // End objects are at least 2-aligned; the low bit of an entry marks an A end.
    TPtrVector<TLink> items_;
};

class TNode : public TNetworkPoint, public TElementExtras {
public:
    std::int32_t snumb = 0;
    std::int32_t NInteger = 0;
    TValueSlots NValue; // NValue.size() is ValueSize
    TLinkList LinkList;
    // The vertex chain of the polygon this node owns; null or empty when none.
    std::unique_ptr<TMyPolygonList> MyPolygonList;
    TShortText alabel;
    TAttStrings AttString;
    double NReal = 0;
    TLink* NLink = nullptr;
    bool HasALabel = false;
    bool Suppress = false;
    bool IsFeature = false;
    bool IsActivePolygonOwner = false;

    TNode();
    ~TNode();

    std::int16_t ValueSize() const { return NValue.size(); }

    // Makes the node. With `complete` (always, except for temporary points) it gets
    // the serial `serial` (the network's node count, already incremented by the
    // caller), a value array of NumAttributes cells, the template node's label, flags
    // and format fields, and with NeedsInitialize the template's values and strings,
    // sized to the template type (`NodeDef` may be null: no strings then). The
    // template is `from`, or a cleared node.
    void Create(std::int32_t x, std::int32_t y, std::int32_t NumAttributes, std::int32_t cellLeft,
                std::int32_t cellTop, bool complete, bool NeedsInitialize, std::int32_t serial,
                const TEntityClass* NodeDef, const TNode* from = nullptr);

    // The chain, created on first use.
    TMyPolygonList& MyPolygons();
    std::int32_t PolygonCount() const;
    bool OwnsPolygon() const { return PolygonCount() > 0; }

    // Whether the node's layer is shown at the view's zoom state.
    bool ValidLayer(const TModelWindow& view) const;
    // Marks this node as the owner of the polygon being edited, and its corners.
    void SetActivePolygon(bool state);
    // Recomputes PolygonRect from the chain's drawn points, then the node
    // rectangle of the cell holding the node.
    void UpdateRectangle(THashTable& hash);
    // The bounding box of the chain's drawn points (empty when none).
    TRect PolygonBounds() const;
    // Orientation of the chain over all its points, drawn or not (fewer than 3: true).
    bool PolygonIsClockwise() const;
    // Replaces the chain by one holding the same points in reverse order.
    void ReversePolygon();
};

// Everything about one link, shared by its two end objects.
struct TLinkValues : public TElementExtras {
    TValueSlots LValue; // LValue.size() is ValueSize
    TShortText alabel;
    TAttStrings AttString;
    TPtrVector<TShapePoint> ShapePoints; // from the A end towards the B end
    TNode* AEnd = nullptr;
    TNode* BEnd = nullptr;
    TRect LinkRect;
    std::int32_t serial = 0;
    bool IsDrawnL = false;
    bool IsFeature = false;
    bool Mark = false;
    bool Suppress = false;
    bool IsNodeDelete = false;
    bool HasALabel = false;
    std::uint8_t LType = 0;

    std::int16_t ValueSize() const { return LValue.size(); }
    // The bounding box of the A node, the B node and every shape point.
    TRect Bounds() const;
};

// One end of a link: its record and its side. The node at the other end is the
// record's, so an end object holds nothing that could disagree with the record.
class TLink {
public:
    TLinkValues* LinkData = nullptr;
    bool IsAEnd = false;

    // The node at the far end (null while the end has no record).
    TNode* OppEndNode() const {
        if (!LinkData) return nullptr;
        return IsAEnd ? LinkData->BEnd : LinkData->AEnd;
    }

    // Compass bearing 0 <= b < 360 of the line from A to B (0 towards smaller y,
    // 90 towards larger x).
    double ABOrientation() const;
    // Grows LinkRect to include the point and the link rectangle of the A node's cell
    // with it.
    void ExtendRectangle(const TNetworkPoint& point, THashTable& hash);
    // The same, for a caller that already holds the A node's cell (or null).
    void ExtendRectangle(const TNetworkPoint& point, THashEntry* aCell);
    // LinkRect from the A node, the B node and every shape point; then recomputes the
    // link rectangle of the A node's cell.
    void ResetRectangle(THashTable& hash);
    // Length of the polyline A, shape points, B in length units (network units over
    // NetworkScale); with a shape point given, the length from A up to it.
    double LengthTo(const TShapePoint* upTo, double NetworkScale) const;
    // The rounded middle of the segment on which half the length is reached.
    void MidPoint(std::int32_t& x, std::int32_t& y) const;
};

inline TLink* TLinkList::Tagged(const TLink* end) {
    static_assert(alignof(TLink) >= 2);
    return reinterpret_cast<TLink*>(reinterpret_cast<std::uintptr_t>(end) | (end->IsAEnd ? 1u : 0u));
}

inline TNode* TNetworkPoint::AsNode() {
    return IsShapePoint() ? nullptr : static_cast<TNode*>(this);
}
inline const TNode* TNetworkPoint::AsNode() const {
    return IsShapePoint() ? nullptr : static_cast<const TNode*>(this);
}
inline TShapePoint* TNetworkPoint::AsShapePoint() {
    return IsShapePoint() ? static_cast<TShapePoint*>(this) : nullptr;
}
inline const TShapePoint* TNetworkPoint::AsShapePoint() const {
    return IsShapePoint() ? static_cast<const TShapePoint*>(this) : nullptr;
}

// The number of drawn links attached to the node.
std::int32_t DrawnLinkCount(const TNode& node);

// One entry of the deletion stack: a node deleted with its links, or a single link.
struct TDeletedItem {
    TNode* node = nullptr;
    TLink* link = nullptr;
    bool IsNodeDelete = false;

    static TDeletedItem Create(TNode* node, TLink* link, bool IsNodeDelete) {
        return {node, link, IsNodeDelete};
    }
};

// A snapshot taken before a node or link is reinitialized from its template.
struct TReinitializeData {
    std::uint8_t NLType = 0;
    std::string alabel;
    std::string notes;
    TElementFormat format;
    bool Suppress = false;
    bool IsFeature = false;
    std::vector<TValueCell> NLValues; // as many as the element's type has (at most 100)
    TAttStrings AttString;
    std::uint8_t Layer = 0;
    TNode* ChangedNode = nullptr;
    TLinkValues* ChangedLink = nullptr;
    std::int32_t long_ = 0;
    std::int32_t lat = 0;
    std::int32_t elev = 0;

    // Snapshots whichever element is given; the value count is that of the
    // element's type in `schema` (never more than the element holds).
    static TReinitializeData Create(TNode* node, TLinkValues* link, const TEntityClass& schema);
    // Copies the snapshot back, sizing the value array to the restored type's count.
    void restoredata(const TEntityClass& schema) const;
};

// The object store of one network: every point, link end, link record and shape
// point, at stable addresses, released only with the store.
template <typename T, std::size_t ChunkSize = 1024> class TChunkStore {
public:
    TChunkStore() = default;
    TChunkStore(const TChunkStore&) = delete;
    TChunkStore& operator=(const TChunkStore&) = delete;
    ~TChunkStore() {
        for (std::size_t i = size_; i-- > 0;)
            Slot(i)->~T();
        for (auto* c : chunks_)
            ::operator delete(c, std::align_val_t(alignof(T)));
    }

    T& New() {
        if (size_ == chunks_.size() * ChunkSize) {
            // Room for the chunk's address first: a chunk is never left unrecorded.
            if (chunks_.size() == chunks_.capacity())
                chunks_.reserve(std::max<std::size_t>(8, 2 * chunks_.size()));
            chunks_.push_back(
                static_cast<T*>(::operator new(sizeof(T) * ChunkSize, std::align_val_t(alignof(T)))));
        }
        T* p = new (Slot(size_)) T();
        ++size_;
        return *p;
    }
    std::size_t Size() const { return size_; }
    T& operator[](std::size_t i) { return *Slot(i); }
    // Bytes reserved by the store itself (not counting what its objects allocate).
    std::size_t ReservedBytes() const { return chunks_.size() * ChunkSize * sizeof(T); }

private:
    T* Slot(std::size_t i) const { return chunks_[i / ChunkSize] + i % ChunkSize; }
    std::vector<T*> chunks_;
    std::size_t size_ = 0;
};

class TElementStore {
public:
    TNode& NewNode() { return nodes_.New(); }
    TShapePoint& NewShapePoint() { return shapes_.New(); }
    TLink& NewLinkEnd() { return ends_.New(); }
    TLinkValues& NewLinkValues() { return records_.New(); }

    std::size_t NodeCount() const { return nodes_.Size(); }
    std::size_t ShapePointCount() const { return shapes_.Size(); }
    std::size_t LinkCount() const { return records_.Size(); }
    std::size_t ReservedBytes() const {
        return nodes_.ReservedBytes() + shapes_.ReservedBytes() + ends_.ReservedBytes() +
               records_.ReservedBytes();
    }

private:
    TChunkStore<TNode> nodes_;
    TChunkStore<TShapePoint> shapes_;
    TChunkStore<TLink> ends_;
    TChunkStore<TLinkValues> records_;
};

} // namespace zr
