#pragma once
// The edit history of one network: every change made in an outermost scoped edit that
// marks the network changed is recorded as one command that can be undone and redone.
//
// A command keeps before-images of what it changed: the first time an operation is
// about to change an element, a cell, the table's cell list, the schemas or the edit
// stacks, it hands that part to the command being recorded (Touch), which copies it
// once. Undoing swaps every image with the live state, so the command then holds the
// after-images and redoing is the same swap again. Elements are retired, never freed,
// so the images can hold plain pointers to them; cells the table gives up while a
// command records are kept by the table for the same reason.
//
// The edit stacks (deletions, reinitialize snapshots, the shape point removal) are not
// imaged: their changes are logged as steps, taken back in reverse order on undo and
// replayed on redo, so that both stay consistent with the elements.

#include "model/EditStacks.h"
#include "model/Elements.h"
#include "model/HashTable.h"
#include "schema/EntityClasses.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace zr {

class TNetworkDocument;
class TNetworkView;

constexpr int kDefaultHistoryLimit = 1000;
constexpr int kMaxHistoryLimit = 100000;
// What the history may hold in all, whatever the count: the oldest commands go first.
constexpr std::size_t kHistoryMemoryBudget = std::size_t{1} << 30;

// Deep copies of one element's whole state (lists of pointers are copied as lists).
void CopyPointState(const TNetworkPoint& from, TNetworkPoint& to);
void CopyNodeState(const TNode& from, TNode& to);
void CopyShapeState(const TShapePoint& from, TShapePoint& to);
void CopyRecordState(const TLinkValues& from, TLinkValues& to);
// The same states exchanged, without allocating (undo and redo cannot fail half-way).
void SwapNodeState(TNode& a, TNode& b) noexcept;
void SwapShapeState(TShapePoint& a, TShapePoint& b) noexcept;
void SwapRecordState(TLinkValues& a, TLinkValues& b) noexcept;

class THistoryCommand {
public:
    explicit THistoryCommand(TNetworkDocument& doc);
    THistoryCommand(const THistoryCommand&) = delete;
    THistoryCommand& operator=(const THistoryCommand&) = delete;
    ~THistoryCommand();

    // What the Edit menu calls the command ("Undo Node Move").
    std::string name;

    // --- Touching: called before the part is changed; the first call copies it ------
    void Touch(TNode& node);
    void Touch(TShapePoint& point);
    void Touch(TNetworkPoint& point);
    // The record with its two end objects.
    void Touch(TLinkValues& link);
    void Touch(TLink& end);
    void Touch(THashEntry& cell);
    // The table's list of cells (a cell is made or the cells are rebuilt).
    void TouchTable();
    // The three schemas with the network-wide values and strings.
    void TouchSchemas();

    // Generous neighbourhoods, for operations to call before they start: a point with
    // its cell, the owners of the polygons it lies on and, for a node, its links (their
    // records, ends, far nodes and shape points, with their cells) and its own chain.
    void TouchAround(TNetworkPoint& point);
    // A link with its ends' nodes, its shape points and their cells and polygons.
    void TouchAround(TLinkValues& link);
    // Every filed point, link, cell, the table and the schemas (network-wide changes).
    void TouchEverything();

    // --- Stack steps (TEditStacks logs them here while it records) -----------------------
    std::vector<TStackStep>& Steps() { return steps_; }

    bool Empty() const;
    // What the command's elements cover now, in network coordinates, for the views to
    // repaint; `all` when that is the whole network (a schema, the cells rebuilt, or
    // too many elements to list).
    void Damage(std::vector<TRect>& out, bool& all) const;
    // A rough count of the bytes the command holds.
    std::size_t Bytes() const { return bytes_; }

    // Swaps the images with the live network and takes the steps back (Undo) or
    // replays them (Redo).
    void Undo();
    void Redo();

private:
    struct TCellImage {
        THashEntry* cell = nullptr;
        std::int32_t xdist = 0, ydist = 0;
        std::int32_t latmin = 0, latmax = 0, longmin = 0, longmax = 0;
        bool HasPolygons = false;
        TRect compositerectangle, linkcomprectangle;
        TCellPoints points;
    };
    struct TTableImage {
        std::vector<THashEntry*> cells;
        std::int32_t MyXCellSize = 0, MyYCellSize = 0;
    };
    struct TSchemaImage {
        TEntityClass NodeDef, LinkDef, SystemDef;
        std::array<TValueCell, kSystemAttributes> Systemwide{};
        std::vector<std::string> systemstrings;
    };
    // What every command keeps: the counts and the table's own fields.
    struct TScalars {
        TNetworkCounts counts;
        bool HasPolygons = false;
        std::int32_t NodeXMin = 0, NodeYMin = 0, NodeXMax = 0, NodeYMax = 0;
    };

    bool First(const void* part);
    void SwapImages();
    void SwapCell(TCellImage& image);
    void SwapScalars();

    TNetworkDocument& doc_;
    std::unordered_set<const void*> seen_;
    std::vector<std::pair<TNode*, std::unique_ptr<TNode>>> nodes_;
    std::vector<std::pair<TShapePoint*, std::unique_ptr<TShapePoint>>> shapes_;
    std::vector<std::pair<TLinkValues*, std::unique_ptr<TLinkValues>>> records_;
    std::vector<std::pair<TLink*, TLink>> ends_;
    std::vector<TCellImage> cells_;
    std::unique_ptr<TTableImage> table_;
    std::unique_ptr<TSchemaImage> schemas_;
    std::vector<TStackStep> steps_;
    TScalars scalars_;
    // The drawing areas of the network's views.
    std::vector<std::pair<TNetworkView*, TRect>> views_;
    std::size_t bytes_ = 0;
};

// The commands of one network, oldest first, and those undone that can be redone.
class THistory {
public:
    // The limit new histories start with (the Preferences' setting).
    static inline int DefaultLimit = kDefaultHistoryLimit;

    THistory() = default;
    THistory(const THistory&) = delete;
    THistory& operator=(const THistory&) = delete;

    // At most this many commands are kept (the oldest go first); 0 keeps none.
    void SetLimit(int limit);
    int Limit() const { return limit_; }

    bool CanUndo() const { return !done_.empty(); }
    bool CanRedo() const { return !undone_.empty(); }
    // The names of the command an undo, resp. redo, would take back or replay.
    std::string UndoName() const { return CanUndo() ? done_.back()->name : std::string(); }
    std::string RedoName() const { return CanRedo() ? undone_.back()->name : std::string(); }
    // Every command, oldest first: those done, then those undone (newest undone last
    // of all is the next to be redone... listed in the order they were done).
    std::vector<std::string> Names() const;
    // How many of Names() are done (the rest can be redone).
    std::size_t DoneCount() const { return done_.size(); }
    // Commands done since the history began, those dropped for the limit included.
    long Position() const { return dropped_ + static_cast<long>(done_.size()); }
    // The heap the kept commands hold.
    std::size_t Bytes() const { return bytes_; }

    // The command Undo (resp. Redo) would run, or null.
    const THistoryCommand* Next(bool undo) const {
        return undo ? (done_.empty() ? nullptr : done_.back().get())
                    : (undone_.empty() ? nullptr : undone_.back().get());
    }
    // Runs the newest done command back, resp. the newest undone forward. False when
    // there is none.
    bool Undo() { return Step(true); }
    bool Redo() { return Step(false); }

    // The network now equals its file (after a save or a read).
    void MarkSaved();
    // The network changed in a way the history does not hold (a view's settings, a
    // command dropped for its size): the saved state cannot be reached by undo or redo.
    void MarkUnreachable() { savedAt_ = -1; }
    // Whether undo and redo have brought the network back to its saved state.
    bool AtSaved() const { return savedAt_ >= 0 && savedAt_ == static_cast<long>(done_.size()) + dropped_; }

    // Forgets every command (a new network, a read).
    void Clear();

    // Used by the scoped edit: records a finished command (dropping what can be
    // redone), or drops it when it holds nothing.
    void Record(std::unique_ptr<THistoryCommand> command);

private:
    bool Step(bool undo);
    void Trim();
    void DropUndone();

    std::vector<std::unique_ptr<THistoryCommand>> done_;
    std::vector<std::unique_ptr<THistoryCommand>> undone_;
    int limit_ = DefaultLimit;
    // Commands dropped from the old end, so that positions stay comparable.
    long dropped_ = 0;
    // The position (dropped + done) at which the network equals its file; -1 never.
    long savedAt_ = 0;
    // The sum of the kept commands' bytes, kept as they come and go.
    std::size_t bytes_ = 0;
};

} // namespace zr
