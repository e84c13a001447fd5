#pragma once
// The read-only "Node Properties" and "Link Properties" reports of the designation
// dialogs: what an element is, its polygon's geometry and neighbours, what it is
// connected to, and, on request ("Nestedness"), how it lies among the polygons of the
// network. Everything is computed from the network as it is; nothing is changed.

#include "sketch/SketchPadWindow.h"

#include <string>
#include <vector>

namespace zr {

class TPropertiesReport {
public:
    // The report of a node, or of the link `end` belongs to; filled at once.
    static TPropertiesReport ForNode(const TSketchPadWindow& w, const TNode& node);
    static TPropertiesReport ForLink(const TSketchPadWindow& w, const TLink& end);

    // "Node Properties" or "Link Properties".
    const std::string& Caption() const { return caption_; }
    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines, each ended by a line break.
    std::string Text() const;

    // "Nestedness": enabled for a node only while it owns a polygon, for a link
    // always, and in both until it has been used once.
    bool NestednessEnabled() const { return nestable_ && !nested_; }
    // Appends the relation sections (once).
    void Nestedness();

private:
    TPropertiesReport(const TSketchPadWindow& w, const TNode* node, const TLink* link);

    const TSketchPadWindow& w_;
    const TNode* node_;
    const TLink* link_;
    std::string caption_;
    std::vector<std::string> lines_;
    bool nestable_ = false;
    bool nested_ = false;
};

} // namespace zr
