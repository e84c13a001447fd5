// A desire table file is outside data, often written by another program. Reading one
// either gives tables whose every count and index holds, or an error.
#include "sketch/DesireTables.h"
#include "sketch/SketchPadWindow.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A few nodes whose names the seed files use.
zr::TSketchPadWindow& Network() {
    static zr::TSketchPadWindow* window = [] {
        auto* w = new zr::TSketchPadWindow;
        const char* names[] = {"Alpha", "Beta", "Gamma Road", "12", ""};
        std::int32_t x = 100;
        for (const char* name : names) {
            zr::TNode* n = w->Document().Hash.InsertNode(x, 100, 1, false);
            n->alabel = name;
            x += 100;
        }
        return w;
    }();
    return *window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto tables = zr::ReadDesireTables(text, Network().Document().Hash);
    if (!tables) {
        if (tables.error().text.empty()) std::abort();
        return 0;
    }
    for (const zr::TDesireTable& t : *tables) {
        if (t.DesireRows <= 0 || t.DesireColumns <= 0) std::abort();
        if (t.DesireOrigin.size() != static_cast<std::size_t>(t.DesireRows) ||
            t.DesireDestination.size() != static_cast<std::size_t>(t.DesireColumns) ||
            t.DesireLines.size() != t.DesireOrigin.size() * t.DesireDestination.size())
            std::abort();
        for (const zr::TNode* n : t.DesireOrigin)
            if (!n) std::abort();
        for (const zr::TNode* n : t.DesireDestination)
            if (!n) std::abort();
        for (float v : t.DesireLines)
            if (!std::isfinite(v)) std::abort();
    }
    return 0;
}
