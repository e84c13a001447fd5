#pragma once
// The "Mark Shortest Path" dialog without its widgets: working copies of the window's
// path settings, the attribute lists of the "Mark Links" and "Mark Nodes" tabs, the
// validation of the maximum distance, "Go" (store the settings and run), "Set Search
// for Mark" and OK. The Qt dialog shows one of these and forwards its input.

#include "analysis/ShortestPaths.h"
#include "files/WindowSettings.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace zr {

class TMarkShortestModel {
public:
    // The dialog of a window: `view` gives the evaluation context of the costs,
    // `settings` the window's settings (path settings and width expressions).
    TMarkShortestModel(TNetworkDocument& doc, const TModelWindow& view, TWindowSettings& settings);

    // --- "Find Path" --------------------------------------------------------------
    // Starting sets 1..5: the name field, the names entered for the set besides it
    // ("Additional Nodes"), and the mark value.
    std::array<std::string, kStartingSets + 1> StartName{};
    std::array<std::vector<std::string>, kStartingSets + 1> MoreNames{};
    std::array<std::int32_t, kStartingSets + 1> Mark{};
    std::string EndName;
    std::string MaxDistanceText;
    // 0 "Distance", 1 "Mark Value".
    std::int32_t HowNodesMarked = 0;

    // --- "Mark Links", "Mark Nodes", "Blocking Nodes" ---------------------------------
    // Per type 1..10, the attribute receiving marks (0: "None").
    std::array<std::int32_t, 11> LinkAttribute{};
    std::array<std::int32_t, 11> NodeAttribute{};
    std::array<bool, 11> Blocking{};

    // The named types of a tab (1..n) and what each offers: "None" (0), then its real
    // and integer attributes by number and name.
    int TypeCount(bool nodes) const;
    std::string TypeName(bool nodes, int type) const;
    std::vector<std::pair<std::int32_t, std::string>> AttributeChoices(bool nodes, int type) const;

    // The maximum distance field does not hold a real (shown red).
    bool MaxDistanceInvalid() const { return maxInvalid_; }

    // "Go": stores the settings and runs the search, which marks the network in one
    // edit. Fails with kMaxDistanceError (nothing stored) or kStartNotFound.
    TExpected<TPathOutcome> Go(const PathProgress& progress = {});
    // "Set Search for Mark": takes effect with OK.
    void SetSearchForMark() { setSearch_ = true; }
    bool SearchRequested() const { return setSearch_; }
    // OK: validates and stores the settings and marks the network changed; with "Set
    // Search for Mark" pressed, also sets the search ranges of every type to the first
    // set's mark value and redraws (one edit).
    TExpected<void> Ok();

private:
    TExpected<void> Store();
    void ApplySearchForMark();

    TNetworkDocument& doc_;
    const TModelWindow& view_;
    TWindowSettings& settings_;
    bool maxInvalid_ = false;
    bool setSearch_ = false;
};

} // namespace zr
