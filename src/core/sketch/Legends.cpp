/*
 * Draws the window's description box and its node and link legends on top of the painted network,
 * and reports where each landed. DrawDecorations calls DrawDescription, then DrawLegend for nodes,
 * then for links. Each one first gathers its lines or rows, measures them with the canvas font to
 * get the total width W and height H, and checks the whole box against the drawable plane. It then
 * draws and returns the box in network units. Legend rows come from LegendRows, and their samples
 * are drawn by the painter's DrawNodeSymbol and DrawLinkStyle or by PolygonSample, so the
 * painter's settings and palette govern them. The anchor helpers read and write the same x and y
 * fields that the drawing starts from.
 */
#include "sketch/Legends.h"

#include "base/Numbers.h"
#include "base/Round.h"
#include "sketch/Labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zr {

namespace {

// Drawing values come from files and intervals: keep the arithmetic on them small.
constexpr std::int32_t kLargestValue = 32767;

// Font slots read from settings may be anything; clamping lets them index the slot arrays
// directly, so -3 becomes slot 0 and 99 becomes the last slot.
std::int32_t Slot(std::int32_t slot) {
    return std::clamp(slot, 0, kFontSlots - 1);
}

// Whether a box of logical units lies on the drawable plane.
bool Fits(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    // The corners arrive as 64-bit sums of anchor, offset and size, so the test itself cannot
    // overflow before the narrowing casts made after it.
    return left >= -kCanvasLimit && top >= -kCanvasLimit && right <= kCanvasLimit && bottom <= kCanvasLimit;
}

// The box of a decoration drawn at logical (X, Y), in network units.
TDrawnBox Box(const TNetworkPainter& painter, std::int64_t X, std::int64_t Y, std::int64_t width,
              std::int64_t height, std::int32_t margin, std::int32_t pen) {
    // The anchor was turned into canvas units by adding the painter's offsets, and subtracting
    // them gives network units back. For example, X = 150 with OffsetX 50, width 80 and margin 3
    // gives bounds 97..183.
    const std::int64_t x = X - painter.OffsetX(), y = Y - painter.OffsetY();
    TDrawnBox b;
    b.IsThere = true;
    b.bounds = {static_cast<std::int32_t>(x - margin), static_cast<std::int32_t>(y - margin),
                static_cast<std::int32_t>(x + width + margin),
                static_cast<std::int32_t>(y + height + margin)};
    b.penwidth = pen;
    return b;
}

// The closed outline around a decoration.
void Outline(Canvas& canvas, Colour colour, std::int32_t pen, std::int64_t left, std::int64_t top,
             std::int64_t right, std::int64_t bottom) {
    // Both callers test the same box with Fits first, so these narrowing casts stay within the
    // canvas limit.
    const auto l = static_cast<std::int32_t>(left), t = static_cast<std::int32_t>(top),
               r = static_cast<std::int32_t>(right), b = static_cast<std::int32_t>(bottom);
    const CanvasPoint corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    canvas.SetPen({colour, pen, PenStyle::Solid, PenMode::Copy});
    // A clear brush leaves the legend text and samples inside the outline visible.
    canvas.SetBrush({BrushStyle::Clear, colour});
    canvas.DrawPolygon(corners);
}

// The palette entry legend texts are written in: black, or with the custom palette
// its darkest colour (the first of equally dark ones).
std::int32_t LegendColour(const TWindowSettings& s) {
    // Without the custom palette, entry 1 is used as it stands.
    if (!s.wd.UsePolygonColors) return 1;
    std::int32_t best = 1;
    std::int64_t darkest = -1;
    // Brightness is the plain sum of the red, green and blue bytes. Because the comparison is
    // strict, entries with sums 300, 120 and 120 give the second one, the first of the two
    // darkest.
    for (std::int32_t i = 1; i <= 16; ++i) {
        const ColorValue c = s.customcolors[static_cast<std::size_t>(i)];
        const std::int64_t sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
        if (darkest < 0 || sum < darkest) {
            darkest = sum;
            best = i;
        }
    }
    return best;
}

enum class Sample { Node, Link, Polygon };

// One legend row. LegendRows fills what to show, and the measuring pass of DrawLegend fills the
// sizes, which the drawing pass then reuses.
struct TRow {
    std::string text;
    Sample kind = Sample::Node;
    // Palette entry, symbol code or link width (or polygon style), second width.
    std::int32_t colour = 1, shape = 1, second = 0;
    bool arrow = false;
    // Measured: the text, the sample's width and (links) half its drawn width, the
    // row's height.
    CanvasSize textSize;
    std::int32_t sw = 0, d = 0;
    double height = 0;
};

// Under width status "None" there is one row per ticked entity type, counted from 1. Under any
// other status there is one row per ticked interval 1..kIntervals. `c` is the legend colour, used
// by interval samples whose colour the interval does not give.
std::vector<TRow> LegendRows(const TSketchPadWindow& w, bool nodes, std::int32_t c) {
    const TWindowSettings& s = w.Settings;
    const widthdata& wd = s.wd;
    const std::int32_t status = nodes ? wd.nodewidthstatus : wd.linkwidthstatus;
    const Sample kind = nodes ? Sample::Node : Sample::Link;
    std::vector<TRow> rows;
    if (status == nonee) {
        const TEntityClass& def = nodes ? w.Document().NodeDef : w.Document().LinkDef;
        const auto& ticks = nodes ? s.nodeentitylegend : s.linkentitylegend;
        // Tick arrays are indexed from 1, so their last usable index is size() - 1. The count of
        // types is capped by both that index and the defined types.
        const int types = std::min<int>(def.DefinedTypes(), static_cast<int>(ticks.size()) - 1);
        for (int k = 1; k <= types; ++k) {
            if (!ticks[static_cast<std::size_t>(k)]) continue;
            const TEntityType& t = def.Type(k);
            TRow r;
            r.text = t.ename;
            r.kind = kind;
            r.colour = ClampColour(t.ecolor);
            // Type shapes come from files. Clamping keeps the sample arithmetic, such as 1.1 *
            // width, in range.
            r.shape = std::clamp(t.shape, -kLargestValue, kLargestValue);
            // Nodes of a type without a symbol are drawn as squares.
            if (nodes && r.shape == 0) r.shape = 1;
            r.arrow = !nodes && t.hasarrow;
            rows.push_back(std::move(r));
        }
        return rows;
    }
    const auto& ticks = nodes ? wd.nodelegend : wd.linklegend;
    const auto& bottom = nodes ? wd.nodebottomf : wd.linkbottom;
    const auto& top = nodes ? wd.nodetopf : wd.linktop;
    const auto& actual = nodes ? wd.nodeactual : wd.linkactual;
    for (std::size_t i = 1; i <= kIntervals; ++i) {
        if (!ticks[i]) continue;
        // The interval's drawing value is clamped as well, since it becomes a symbol code, a width
        // or a colour below.
        const std::int32_t v = std::clamp(actual[i], -kLargestValue, kLargestValue);
        TRow r;
        // The row text is the interval's bounds, for example "0 - 10".
        r.text = FormatGeneral(bottom[i], 15) + " - " + FormatGeneral(top[i], 15);
        r.kind = kind;
        r.colour = c;
        r.shape = v;
        // Under colour status, the value is the colour. Nodes then show a square (symbol 1) and
        // links a line of width 4.
        if (status == colorr) {
            // The colour is what the interval shows.
            r.colour = ClampColour(v);
            r.shape = nodes ? 1 : 4;
        } else if (nodes && status == traverse) {
            // Under traverse status, the value picks a polygon style. The cap stops below the last
            // style, which drawpolygon keeps for the active polygon owner.
            r.kind = Sample::Polygon;
            r.shape = std::clamp(v, 0, kPolygonStyles - 2);
        } else if (!nodes && status == arrow) {
            // Under arrow status, PlanLink takes the line's pen from the second width and the
            // arrow size from the first, so the sample draws a one-unit line carrying an arrow of
            // the interval's size.
            r.second = 1;
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Clamping before the cast keeps an out-of-range file value inside the PenStyle range.
PenStyle StyleOf(std::int32_t s) {
    return static_cast<PenStyle>(std::clamp<std::int32_t>(s, psSolid, psClear));
}

// A polygon style's sample: the 20 by 20 square at (left, top), inset by half the
// style's pen.
void PolygonSample(TNetworkPainter& painter, std::int32_t style, std::int32_t left, std::int32_t top) {
    // `style` has already been clamped by LegendRows, so it indexes polygonstyles directly. The
    // pen is capped at 20 so that the sample stays within its 20-unit square.
    const TPolygonStyle& st = painter.Window().Settings.polygonstyles[static_cast<std::size_t>(style)];
    Canvas& canvas = painter.Surface();
    const std::int32_t pen = std::clamp(st.penwidth, 0, 20), half = pen / 2;
    Brush brush{BrushStyle::Clear, st.brushcolor};
    // The brush codes follow DrawPolygonStyle: below 8 is a canvas brush style, 8 is an outline
    // only, 9 and 10 stay clear, and 11 or more is fill bitmap n - 10, left clear when that bitmap
    // is not loaded.
    if (st.brushstyle < 8)
        brush.style = static_cast<BrushStyle>(st.brushstyle);
    else if (st.brushstyle >= 11)
        if (const TBitmap* bm = painter.FillBitmap(st.brushstyle - 10))
            brush = {BrushStyle::Bitmap, st.brushcolor, bm};
    canvas.SetPen({st.pencolor, pen, StyleOf(st.penstyle), PenMode::Copy});
    canvas.SetBrush(brush);
    // The inset keeps the pen inside the square. With pen 6, half is 3, so the square runs from
    // left + 3 to left + 17.
    const std::int32_t l = left + half, t = top + half, r = left + 20 - half, b = top + 20 - half;
    if (st.brushstyle == 8) {
        // Style 8 is drawn as an open polyline of three sides with no closing edge, as polygons of
        // that style are.
        const CanvasPoint open[] = {{l, t}, {r, t}, {r, b}, {l, b}};
        canvas.DrawPolyline(open);
    } else {
        canvas.DrawRectangle({l, t, r, b});
    }
}

} // namespace

TDrawnBox DrawLegend(TNetworkPainter& painter, bool nodes) {
    const TSketchPadWindow& w = painter.Window();
    const TWindowSettings& s = w.Settings;
    const legendrecord& legend = nodes ? s.wd.anodelegend : s.wd.alinklegend;
    const std::int32_t c = LegendColour(s);
    std::vector<TRow> rows = LegendRows(w, nodes, c);
    if (rows.empty()) return {};
    Canvas& canvas = painter.Surface();
    // Legends always use an upright font. The slot is clamped because it comes from settings.
    const FontSpec font = SlotFont(s.Labels, Slot(legend.afont), 0);
    canvas.SetFont(font);

    // First pass: measure.
    const double F = 1.1 * std::abs(double(font.height));
    const std::int32_t extent = Round(F / 2.5);
    std::int64_t W = 0, H = 0;
    std::int32_t tallest = 0;
    for (TRow& r : rows) {
        r.textSize = canvas.TextExtent(r.text);
        std::int64_t width = r.textSize.width;
        switch (r.kind) {
        case Sample::Node:
            // With draw false, DrawNodeSymbol only reports the symbol's size. The 10 added is the
            // gap between the text and the sample.
            r.sw =
                painter.DrawNodeSymbol(0, 0, r.colour, r.shape, extent, false, false, nullptr, nullptr).width;
            width += r.sw + 10;
            break;
        case Sample::Polygon:
            r.sw = 20;
            width += r.sw + 10;
            break;
        case Sample::Link: {
            // Each link is measured as a horizontal segment 40 long. The first value is how wide
            // it is drawn, and the second is its length plus its drawn width when not textured. So
            // d is how far the width reaches past each end: a width of 6 gives second 46, d = 3,
            // and a row width of text + 56.
            const auto m =
                painter.DrawLinkStyle({0, 0}, {40, 0}, r.colour, r.shape, r.second, false, {}, r.arrow);
            r.sw = m.first;
            r.d = (m.second - 40) / 2;
            width += 2 * std::int64_t{r.d} + 50;
            break;
        }
        }
        // A tall sample makes the row 1.1 times its size; otherwise the row is F high.
        r.height = std::max(1.1 * r.sw, F);
        W = std::max(W, width);
        // Heights are summed rounded, as the drawing pass steps in rounded amounts, so H matches
        // where the last row ends.
        H += Round(r.height);
        tallest = std::max(tallest, r.textSize.height);
    }
    if (W <= 0) return {};
    // With a box, the margin is a quarter of the tallest text and the pen an eighth, at least 1.
    // Text 24 high gives a margin of 6 and a pen of 3. Without a box, both are 0, so the reported
    // box is the rows alone.
    const std::int32_t m = legend.dobox ? Round(tallest / 4.0) : 0;
    const std::int32_t pen = legend.dobox ? std::max(1, Round(tallest / 8.0)) : 0;
    // The anchor is in network units. Adding the painter's offsets gives the canvas coordinates
    // that the whole layout is drawn in.
    const std::int64_t X = legend.x + painter.OffsetX(), Y = legend.y + painter.OffsetY();
    if (!Fits(X - m, Y - m, X + W + m, Y + H + m)) return {};

    // Second pass: draw.
    const Colour text = painter.Monochrome() ? Colour{0} : painter.PaletteColour(c);
    const auto x = static_cast<std::int32_t>(X), right = static_cast<std::int32_t>(X + W);
    std::int64_t centre = Y;
    double previous = 0;
    bool first = true;
    for (const TRow& r : rows) {
        // Row centres step by half the previous row plus half this row, so the rows touch. Heights
        // 22 and 30 put the centres at Y + 11 and Y + 37.
        centre += first ? Round(r.height / 2) : Round((previous + r.height) / 2);
        first = false;
        previous = r.height;
        const auto y = static_cast<std::int32_t>(centre);
        const std::int32_t top = y - Round(r.height / 2);
        // Drawing a sample changes the canvas's pen and brush, so the text settings are set again
        // for every row.
        canvas.SetFont(font);
        canvas.SetTextColour(text);
        canvas.SetTextAlign(HAlign::Left, VAlign::Top);
        canvas.SetBackground(BackgroundMode::Transparent, painter.PaletteColour(0));
        canvas.DrawText({x, top}, r.text);
        switch (r.kind) {
        case Sample::Node:
            // Node samples are centred half their width in from the right edge, so every sample
            // ends at that edge.
            painter.DrawNodeSymbol(right - r.sw / 2, y, r.colour, r.shape, extent, true, false, nullptr,
                                   nullptr);
            break;
        case Sample::Polygon:
            PolygonSample(painter, r.shape, right - 20, top);
            break;
        case Sample::Link:
            // The segment stops d short of the right edge, so its drawn width ends exactly there,
            // as measured.
            painter.DrawLinkStyle({right - r.d - 40, y}, {right - r.d, y}, r.colour, r.shape, r.second, true,
                                  {}, r.arrow);
            break;
        }
    }
    // The outline is drawn in the text's colour, around the rows plus the margin.
    if (legend.dobox) Outline(canvas, text, pen, X - m, Y - m, X + W + m, Y + H + m);
    return Box(painter, X, Y, W, H, m, pen);
}

// Lines go in a fixed order: project, job, customer, author and organization, then the caption,
// the description lines and the date. Each line keeps its own clamped font slot.
TDrawnBox DrawDescription(TNetworkPainter& painter) {
    const TSketchPadWindow& w = painter.Window();
    const TWindowSettings& s = w.Settings;
    const descriptionrecord& d = s.adescription;
    struct TLine {
        std::string text;
        std::int32_t slot;
    };
    std::vector<TLine> lines;
    auto add = [&](bool shown, const std::string& text, std::int32_t slot) {
        if (shown) lines.push_back({text, Slot(slot)});
    };
    add(d.writeproject, d.project, d.projectfont);
    add(d.writejob, d.job, d.jobfont);
    add(d.writecustomer, d.customer, d.customerfont);
    add(d.writeauthor, d.author, d.authorfont);
    add(d.writeorganization, d.organization, d.organizationfont);
    if (d.writedescription) {
        add(d.showcaptions, "Description: ", d.descriptionfont);
        // The text holds its lines each ended by a line break.
        std::size_t from = 0;
        // An empty description adds no lines, and a final line break adds no empty line. Blank
        // lines inside the text still take their height; only their drawing is skipped. Stripping
        // '\r' takes text with CR LF line ends.
        while (from < d.description.size()) {
            std::size_t end = d.description.find('\n', from);
            if (end == std::string::npos) end = d.description.size();
            std::string line = d.description.substr(from, end - from);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            add(true, line, d.descriptionfont);
            from = end + 1;
        }
        if (d.addtoday) {
            // A nonzero Now in the session fixes the time shown, so repeated paints print the same
            // date; otherwise the system clock is read.
            const std::int64_t now =
                painter.Session().Now ? painter.Session().Now : std::int64_t{std::time(nullptr)};
            add(true, TodayText(now), d.descriptionfont);
        }
    }
    if (lines.empty()) return {};
    Canvas& canvas = painter.Surface();
    std::int64_t W = 0, H = 0;
    std::int32_t tallest = 0;
    std::int32_t tallestSlot = lines.front().slot;
    std::vector<std::int32_t> heights;
    for (const TLine& l : lines) {
        canvas.SetFont(SlotFont(s.Labels, l.slot, 0));
        // Each line's height comes from its slot's font height, 1.1 times its size, not from the
        // measured text. Lines in the same slot therefore step evenly.
        const std::int32_t h =
            Round(1.1 * std::abs(double(s.Labels.LogFontArray[static_cast<std::size_t>(l.slot)].Height)));
        heights.push_back(h);
        W = std::max<std::int64_t>(W, canvas.TextExtent(l.text).width);
        H += h;
        // The comparison is strict, so among equally tall lines the first one's slot gives the box
        // its colour.
        if (h > tallest) {
            tallest = h;
            tallestSlot = l.slot;
        }
    }
    if (W <= 0) return {};
    const std::int32_t m = d.drawbox ? Round(tallest / 4.0) : 0;
    const std::int32_t pen = d.drawbox ? std::max(1, Round(tallest / 8.0)) : 0;
    const std::int64_t X = d.x + painter.OffsetX(), Y = d.y + painter.OffsetY();
    if (!Fits(X - m, Y - m, X + W + m, Y + H + m)) return {};
    auto colourOf = [&](std::int32_t slot) {
        // Monochrome output uses colour value 0; otherwise each line uses its slot's own font
        // colour.
        return painter.Monochrome() ? Colour{0}
                                    : Colour{s.Labels.FontColorArray[static_cast<std::size_t>(slot)]};
    };
    std::int64_t y = Y;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.SetFont(SlotFont(s.Labels, lines[i].slot, 0));
        canvas.SetTextColour(colourOf(lines[i].slot));
        canvas.SetTextAlign(HAlign::Left, VAlign::Top);
        canvas.SetBackground(BackgroundMode::Transparent, painter.PaletteColour(0));
        if (!lines[i].text.empty())
            canvas.DrawText({static_cast<std::int32_t>(X), static_cast<std::int32_t>(y)}, lines[i].text);
        // Empty lines still move the next line down by their height.
        y += heights[i];
    }
    if (d.drawbox) Outline(canvas, colourOf(tallestSlot), pen, X - m, Y - m, X + W + m, Y + H + m);
    return Box(painter, X, Y, W, H, m, pen);
}

std::array<TDrawnBox, kDecorations + 1> DrawDecorations(TNetworkPainter& painter) {
    // Index 0 stays default. The description is drawn first, so the legends go over it where they
    // overlap.
    std::array<TDrawnBox, kDecorations + 1> drawn{};
    drawn[decorationDescription] = DrawDescription(painter);
    drawn[decorationNodeLegend] = DrawLegend(painter, true);
    drawn[decorationLinkLegend] = DrawLegend(painter, false);
    return drawn;
}

std::string TodayText(std::int64_t seconds) {
    static const char* const kDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January",   "February", "March",    "April",
                                          "May",       "June",     "July",     "August",
                                          "September", "October",  "November", "December"};
    // When localtime_r fails, the text is empty and no date line shows. The 12-hour clock maps
    // hours 0 and 12 to 12, so hour 0 prints "12:05 AM" and hour 13 prints "01:05 PM". Clamping
    // the weekday and month keeps the table lookups in bounds, and 96 characters hold the longest
    // day and month names.
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    if (!localtime_r(&t, &tm)) return {};
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char text[96];
    std::snprintf(text, sizeof text, "%s, %s %d, %d at %02d:%02d %s", kDays[std::clamp(tm.tm_wday, 0, 6)],
                  kMonths[std::clamp(tm.tm_mon, 0, 11)], tm.tm_mday, tm.tm_year + 1900, hour, tm.tm_min,
                  tm.tm_hour < 12 ? "AM" : "PM");
    return text;
}

CanvasPoint DecorationAnchor(const TWindowSettings& s, int decoration) {
    // Any number other than the three decorations gives a default point.
    switch (decoration) {
    case decorationDescription:
        return {s.adescription.x, s.adescription.y};
    case decorationNodeLegend:
        return {s.wd.anodelegend.x, s.wd.anodelegend.y};
    case decorationLinkLegend:
        return {s.wd.alinklegend.x, s.wd.alinklegend.y};
    default:
        return {};
    }
}

void SetDecorationAnchor(TWindowSettings& s, int decoration, std::int32_t x, std::int32_t y) {
    // Any number other than the three decorations is ignored.
    switch (decoration) {
    case decorationDescription:
        s.adescription.x = x;
        s.adescription.y = y;
        break;
    case decorationNodeLegend:
        s.wd.anodelegend.x = x;
        s.wd.anodelegend.y = y;
        break;
    case decorationLinkLegend:
        s.wd.alinklegend.x = x;
        s.wd.alinklegend.y = y;
        break;
    default:
        break;
    }
}

const char* DecorationName(int decoration) {
    switch (decoration) {
    case decorationDescription:
        return "Description";
    case decorationNodeLegend:
        return "Node Legend";
    case decorationLinkLegend:
        return "Link Legend";
    default:
        return "";
    }
}

} // namespace zr
