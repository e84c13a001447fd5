#pragma once
// The network document: everything the views of one network share. It owns every
// point, link end, link record and shape point of the network in an object store with
// stable addresses, the three schemas, the network-wide values and strings, the counts
// of elements made, and the cell table that files the points. Lists and cells hold
// plain pointers into the store; nothing is released before the document is, so
// records of deleted elements (and other views) never hold a dangling pointer. An
// element that is "destroyed" is retired: detached from its lists and flagged as not
// drawn.
//
// The document knows its views only as listeners (TNetworkView): it keeps no window
// state. Whatever depends on a view (zoom, scroll, layers, templates, search) is
// handed that view by the caller.
//
// Two scoped states run through the document:
// - TScopedEdit: every change of the network runs inside one. It collects the damaged
//   areas in network coordinates and whether the network is now changed (unsaved), and
//   when the outermost scope ends it sends one TNetworkChange to every view of this
//   network, and to no other. Views only record the damage (schedule a repaint) in
//   their handler; nothing may open a new edit from inside a notice. The first scope
//   that marks the network changed also records what the edit changes as one command
//   of the network's history (see History.h), unless the history is replaying one.
// - TBusyGuard: a long operation (reading, appending, saving, later calculating) holds
//   one for its whole run. Every input path asks Busy() and refuses while it is set, so
//   events pumped by a progress box cannot start a second operation on the network.

#include "model/EditStacks.h"
#include "model/Elements.h"
#include "model/HashTable.h"
#include "model/History.h"
#include "schema/EntityClasses.h"

#include <array>
#include <memory>
#include <string_view>
#include <string>
#include <vector>

namespace zr {

class TScopedEdit;
class TNetworkDocument;

// A document for the windows of one view group to share. When the last of them lets
// go of a large network, its release (every element's own memory freed one by one)
// runs on a background thread, so that closing a window or opening another file in
// it does not wait for it; nothing else holds the document by then, and elements
// are only ever pointed to from inside their own document. Small networks are
// released at once.
std::shared_ptr<TNetworkDocument> NewSharedDocument();
// Hands `doc` to the background release, or releases it at once when it is small
// or `background` is false; returns whether it went to the background.
bool ReleaseDocument(std::unique_ptr<TNetworkDocument> doc, bool background = true);
// Waits until every document handed to the background has been released (for
// measurements that read the heap; the program's end waits for them too).
void WaitForReleasedDocuments();

// What one scoped edit did to a network, sent once when the scope closes.
struct TNetworkChange {
    // Areas to repaint, in network coordinates (each already widened by whatever
    // the edit draws around its elements).
    std::vector<TRect> damage;
    // The whole network may look different (a read, an append, a schema change).
    bool everything = false;
    // The network now differs from its file: every view shows the changed mark.
    bool changed = false;
    // Undo or redo brought the network back to what its file holds: every view
    // clears the changed mark.
    bool saved = false;
    // The box of what the edit added, in network coordinates, or empty: views grow
    // their drawing area to contain it, so that they can scroll to it.
    TRect grown = TRect::Empty();
};

// A window showing the network. The sketch pad window implements it; tests record it.
class TNetworkView {
public:
    virtual ~TNetworkView() = default;
    virtual void NetworkChanged(const TNetworkChange& change) = 0;
    // The drawing area the view has grown to take in the network (saved with it), which
    // undo and redo give back with the edits that grew it.
    virtual TRect Extents() const { return TRect::Empty(); }
    virtual void SetExtents(const TRect&) {}
};

// What a long operation is busy with (for status text; any of them refuses input).
enum class TBusyKind { Reading, Appending, Saving, Calculating, Plotting };

class TNetworkDocument {
public:
    TNetworkDocument() : Hash(Store, Counts, NodeDef, LinkDef) {}
    TNetworkDocument(const TNetworkDocument&) = delete;
    TNetworkDocument& operator=(const TNetworkDocument&) = delete;
    ~TNetworkDocument();

    // Declared first so that it is released last, after every list pointing into it.
    TElementStore Store;
    TEntityClass NodeDef;
    TEntityClass LinkDef;
    TEntityClass SystemDef;
    // The network-wide attribute values and their string list (by stringloc).
    std::array<TValueCell, kSystemAttributes> Systemwide{};
    std::vector<std::string> systemstrings;
    // Nodes and links made so far: every view of the network reads the same counts.
    TNetworkCounts Counts;
    THashTable Hash;
    // Deletions and reinitializations that can be taken back (shared by every view).
    TEditStacks Stacks;
    // Every recorded edit, to undo and redo.
    THistory History;

    // --- History -----------------------------------------------------------------
    // Edits until EndGroup are one command of the history, named `name` (a drag, a
    // whole calculation run). Groups do not nest: a second begin is ignored.
    void BeginGroup(std::string name);
    void EndGroup();
    // Takes back the newest command, resp. replays the newest undone one, as one edit
    // every view is told of. False when there is none, or while an edit or a long
    // operation runs.
    bool Undo();
    bool Redo();
    // Forgets the history; the network is as its file holds it (a new network, a read).
    void ResetHistory();

    // --- Views -------------------------------------------------------------------
    void AttachView(TNetworkView& view);
    void DetachView(TNetworkView& view);
    const std::vector<TNetworkView*>& Views() const { return views_; }

    // --- Busy state ----------------------------------------------------------------
    bool Busy() const { return busy_ > 0; }

private:
    friend class TScopedEdit;
    friend class TBusyGuard;
    friend bool ReleaseDocument(std::unique_ptr<TNetworkDocument> doc, bool background);
    void Deliver(const TNetworkChange& change) noexcept;
    bool Replay(bool undo);

    std::vector<TNetworkView*> views_;
    // Long operations running (they may nest: a save within a calculation).
    int busy_ = 0;
    // Open edit scopes, outermost first.
    std::vector<TScopedEdit*> scopes_;
    bool notifying_ = false;
    // Undo or redo is running: its edit is not recorded.
    bool replaying_ = false;
    // The command being recorded, and the scope that began it.
    std::unique_ptr<THistoryCommand> recording_;
    TScopedEdit* recordingScope_ = nullptr;
    // The open group's command, filled by every edit until EndGroup.
    std::unique_ptr<THistoryCommand> group_;
};

// One change of the network (RAII). Scopes nest: an inner scope hands what it collected
// to the scope around it, and the outermost one sends the notice, with the damage in
// the order it was reported. An operation that ends up changing nothing calls
// Discard; a notice goes out only when something was kept.
class TScopedEdit {
public:
    // `marksChanged`: the edit makes the network differ from its file (everything but
    // a read of the file itself).
    explicit TScopedEdit(TNetworkDocument& doc, bool marksChanged = true);
    TScopedEdit(const TScopedEdit&) = delete;
    TScopedEdit& operator=(const TScopedEdit&) = delete;
    ~TScopedEdit();

    // Adds an area to repaint, in network coordinates.
    void Damage(const TRect& area);
    // The whole network is to be repainted.
    void DamageAll();
    // The views' drawing area is to contain `box` (network coordinates).
    void Grow(const TRect& box);
    // Nothing changed after all (nor in any scope inside this one, which already
    // handed its part to this one): this scope adds nothing to the notice.
    void Discard() { discarded_ = true; }
    // What the Edit menu calls the edit ("Node Move"); the first name given holds.
    void Name(std::string_view name);
    // The command recording this edit, or null (a read, an undo, no history kept).
    THistoryCommand* Journal() const { return doc_.Hash.Journal; }
    // Hands the history what the edit is about to change: the element with everything
    // around it (Around: a point's cell, polygons and links; a link's ends and shape
    // points), or just the part itself (Keep).
    template <typename T> void Around(T& part) {
        if (THistoryCommand* j = Journal()) j->TouchAround(part);
    }
    template <typename T> void Keep(T& part) {
        if (THistoryCommand* j = Journal()) j->Touch(part);
    }
    // The whole network changes (a schema, a network-wide run).
    void KeepEverything() {
        if (THistoryCommand* j = Journal()) j->TouchEverything();
    }

private:
    TNetworkDocument& doc_;
    TNetworkChange mine_;
    bool discarded_ = false;
    friend class TNetworkDocument;
};

// The network is busy with a long operation for the guard's lifetime (RAII).
class TBusyGuard {
public:
    // `kind` says at the call what the network is busy with.
    TBusyGuard(TNetworkDocument& doc, TBusyKind kind);
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;
    ~TBusyGuard();

private:
    TNetworkDocument& doc_;
};

} // namespace zr
