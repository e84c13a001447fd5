#include "model/NetworkDocument.h"

#include <algorithm>
#include <cassert>

namespace zr {

TNetworkDocument::~TNetworkDocument() = default;

void TNetworkDocument::AttachView(TNetworkView& view) {
    if (std::find(views_.begin(), views_.end(), &view) == views_.end()) views_.push_back(&view);
}

void TNetworkDocument::DetachView(TNetworkView& view) {
    views_.erase(std::remove(views_.begin(), views_.end(), &view), views_.end());
}

void TNetworkDocument::Deliver(const TNetworkChange& change) noexcept {
    notifying_ = true;
    // Runs in a destructor, perhaps with no memory left: nothing here allocates, and a
    // view that cannot schedule its repaint now is repainted at its next paint anyway.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        try {
            views_[i]->NetworkChanged(change);
        } catch (...) {
        }
    }
    notifying_ = false;
}

// --- Scoped edit -------------------------------------------------------------------------------

TScopedEdit::TScopedEdit(TNetworkDocument& doc, bool marksChanged) : doc_(doc) {
    // Views only schedule repaints when told of a change; an edit started from a
    // notice would change the network under the views still being told.
    assert(!doc.notifying_);
    mine_.changed = marksChanged;
    doc_.scopes_.push_back(this);
}

TScopedEdit::~TScopedEdit() {
    doc_.scopes_.pop_back();
    if (discarded_) return;
    if (!doc_.scopes_.empty()) {
        TNetworkChange& outer = doc_.scopes_.back()->mine_;
        try {
            outer.damage.insert(outer.damage.end(), mine_.damage.begin(), mine_.damage.end());
        } catch (...) {
            // No memory for the list: the whole network is repainted instead.
            outer.everything = true;
        }
        outer.everything = outer.everything || mine_.everything;
        outer.changed = outer.changed || mine_.changed;
        outer.grown.Union(mine_.grown);
        return;
    }
    if (mine_.everything) mine_.damage.clear();
    if (mine_.damage.empty() && !mine_.everything && !mine_.changed && mine_.grown.IsEmpty()) return;
    doc_.Deliver(mine_);
}

void TScopedEdit::Damage(const TRect& area) {
    if (area.IsEmpty() || mine_.everything) return;
    try {
        mine_.damage.push_back(area);
    } catch (...) {
        mine_.everything = true;
    }
}

void TScopedEdit::DamageAll() {
    mine_.everything = true;
}

void TScopedEdit::Grow(const TRect& box) {
    mine_.grown.Union(box);
}

// --- Busy guard --------------------------------------------------------------------------------

TBusyGuard::TBusyGuard(TNetworkDocument& doc, TBusyKind) : doc_(doc) {
    ++doc_.busy_;
}

TBusyGuard::~TBusyGuard() {
    --doc_.busy_;
}

} // namespace zr
