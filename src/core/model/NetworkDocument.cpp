#include "model/NetworkDocument.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace zr {

namespace {

// Below this many elements a network is released where it is let go of: the time is
// not worth a hand-over.
constexpr std::size_t kBackgroundReleaseElements = 65536;

// Set once the releasing thread below has ended at the end of the program: documents
// let go of after that (by objects of static duration destroyed later) are released
// where they are let go of.
constinit std::atomic<bool> releaseEnded{false};

// One thread that releases the documents handed to it, in the order they came. It is
// started with the first hand-over and, at the end of the program, finishes its queue
// before the program ends.
class TBackgroundRelease {
public:
    TBackgroundRelease() : worker_([this] { Run(); }) {}
    TBackgroundRelease(const TBackgroundRelease&) = delete;
    TBackgroundRelease& operator=(const TBackgroundRelease&) = delete;
    ~TBackgroundRelease() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
        releaseEnded.store(true);
    }

    // Takes the document; false (the caller keeps it) when the queue could not take it.
    bool Hand(std::unique_ptr<TNetworkDocument>& doc) {
        const std::lock_guard<std::mutex> lock(mutex_);
        try {
            queue_.push_back(std::move(doc));
        } catch (...) {
            return false;
        }
        wake_.notify_all();
        return true;
    }

    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::unique_ptr<TNetworkDocument> doc = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            doc.reset();
            lock.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::unique_ptr<TNetworkDocument>> queue_;
    bool busy_ = false;
    bool stopping_ = false;
    // Last, so that it starts once everything it reads is made.
    std::thread worker_;
};

TBackgroundRelease* BackgroundRelease() {
    if (releaseEnded.load()) return nullptr;
    try {
        static TBackgroundRelease release;
        return &release;
    } catch (...) {
        // No thread could be started: documents are released where they are let go of.
        return nullptr;
    }
}

} // namespace

std::shared_ptr<TNetworkDocument> NewSharedDocument() {
    return std::shared_ptr<TNetworkDocument>(new TNetworkDocument, [](TNetworkDocument* doc) {
        ReleaseDocument(std::unique_ptr<TNetworkDocument>(doc));
    });
}

bool ReleaseDocument(std::unique_ptr<TNetworkDocument> doc, bool background) {
    if (!doc) return false;
    // Views detach before they let go; a document still listing one, or busy, is
    // released here, where nothing can be running on it.
    const TElementStore& store = doc->Store;
    const std::size_t elements = store.NodeCount() + store.ShapePointCount() + store.LinkCount();
    if (!background || elements < kBackgroundReleaseElements || !doc->views_.empty() || doc->Busy())
        return false;
    TBackgroundRelease* release = BackgroundRelease();
    return release && release->Hand(doc);
}

void WaitForReleasedDocuments() {
    if (TBackgroundRelease* release = BackgroundRelease()) release->Wait();
}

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

// --- History ---------------------------------------------------------------------------------------

void TNetworkDocument::BeginGroup(std::string name) {
    if (group_ || !scopes_.empty() || replaying_ || History.Limit() == 0) return;
    group_ = std::make_unique<THistoryCommand>(*this);
    group_->name = std::move(name);
}

void TNetworkDocument::EndGroup() {
    if (!group_ || !scopes_.empty()) return;
    std::unique_ptr<THistoryCommand> command = std::move(group_);
    if (command->Empty()) return;
    try {
        History.Record(std::move(command));
    } catch (...) {
        History.MarkUnreachable();
    }
}

bool TNetworkDocument::Replay(bool undo) {
    if (!scopes_.empty() || Busy()) return false;
    EndGroup();
    if (undo ? !History.CanUndo() : !History.CanRedo()) return false;
    struct Replaying {
        bool& flag;
        explicit Replaying(bool& f) : flag(f) { flag = true; }
        ~Replaying() { flag = false; }
    } replaying(replaying_);
    TScopedEdit edit(*this, false);
    // What the command's elements cover before and after it runs.
    std::vector<TRect> damage;
    bool all = false;
    const THistoryCommand& command = *History.Next(undo);
    try {
        command.Damage(damage, all);
    } catch (...) {
        all = true;
    }
    if (undo)
        History.Undo();
    else
        History.Redo();
    try {
        command.Damage(damage, all);
    } catch (...) {
        all = true;
    }
    if (all) {
        edit.DamageAll();
    } else {
        for (const TRect& r : damage)
            edit.Damage(r);
    }
    // The views' drawing areas came back with the command: their scroll ranges follow.
    for (const TNetworkView* v : views_)
        edit.Grow(v->Extents());
    edit.mine_.saved = History.AtSaved();
    edit.mine_.changed = !edit.mine_.saved;
    return true;
}

bool TNetworkDocument::Undo() {
    return Replay(true);
}

bool TNetworkDocument::Redo() {
    return Replay(false);
}

void TNetworkDocument::ResetHistory() {
    group_.reset();
    History.Clear();
    Hash.DropRetiredCells();
}

// --- Scoped edit -------------------------------------------------------------------------------

TScopedEdit::TScopedEdit(TNetworkDocument& doc, bool marksChanged) : doc_(doc) {
    // Views only schedule repaints when told of a change; an edit started from a
    // notice would change the network under the views still being told.
    assert(!doc.notifying_);
    mine_.changed = marksChanged;
    doc_.scopes_.reserve(doc_.scopes_.size() + 1);
    if (marksChanged && !doc_.replaying_ && !doc_.recordingScope_ && doc_.History.Limit() > 0) {
        THistoryCommand* command = doc_.group_.get();
        if (!command) {
            doc_.recording_ = std::make_unique<THistoryCommand>(doc_);
            command = doc_.recording_.get();
        }
        doc_.recordingScope_ = this;
        doc_.Hash.Journal = command;
        doc_.Stacks.Log = &command->Steps();
    }
    doc_.scopes_.push_back(this);
    doc_.Hash.EditScope(true);
}

TScopedEdit::~TScopedEdit() {
    doc_.scopes_.pop_back();
    doc_.Hash.EditScope(false);
    if (doc_.recordingScope_ == this) {
        doc_.recordingScope_ = nullptr;
        doc_.Hash.Journal = nullptr;
        doc_.Stacks.Log = nullptr;
        if (std::unique_ptr<THistoryCommand> command = std::move(doc_.recording_)) {
            const bool kept = !discarded_ && !command->Empty();
            try {
                if (kept) doc_.History.Record(std::move(command));
            } catch (...) {
                // No memory to keep it: the edit stands, but cannot be taken back.
                doc_.History.MarkUnreachable();
            }
            if (!kept && !discarded_ && mine_.changed) doc_.History.MarkUnreachable();
        }
    }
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
        outer.saved = outer.saved || mine_.saved;
        outer.grown.Union(mine_.grown);
        return;
    }
    if (mine_.everything) mine_.damage.clear();
    if (mine_.damage.empty() && !mine_.everything && !mine_.changed && !mine_.saved && mine_.grown.IsEmpty())
        return;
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

void TScopedEdit::Name(std::string_view name) {
    THistoryCommand* command = doc_.Hash.Journal;
    if (command && command->name.empty()) command->name = std::string(name);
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
