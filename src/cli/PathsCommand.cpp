// zorurad-cli paths IN [OUT] --from NAME[,NAME...] [--to NAME] [--max D] [--cost EXPR]
//                  [--node-attribute K] [--link-attribute K] [--mark V] [--print]
//
// Mark Shortest Path without a window: one starting set (its names found as the dialog
// finds them) with mark value V, the whole tree or the path to the ending node. Link
// costs are the width expressions of the link types, or EXPR for every type
// ("A-to-B:B-to-A" as there). Blocking types and how nodes are marked come from the
// network's own settings; the attributes receiving marks too, unless given here (then
// attribute K of every type). The settings of the run are kept with the network, as
// the dialog keeps them; OUT is written only when given. --print writes one line per
// node that is not a shape point: its label, a tab and its distance (1e+99 when it was
// not reached).

#include "Cli.h"
#include "CliSupport.h"

#include "analysis/ShortestPaths.h"
#include "base/CodePage.h"
#include "base/Numbers.h"
#include "calc/Expression.h"
#include "sketch/SketchPadWindow.h"

#include <cstdint>
#include <optional>
#include <ostream>

namespace zr::cli {

namespace {

std::vector<std::string> SplitNames(const std::string& list) {
    std::vector<std::string> names;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = list.find(',', from);
        const std::string name = Utf8ToCp1252(list.substr(from, comma - from));
        if (!TrimBlanks(name).empty()) names.push_back(name);
        if (comma == std::string::npos) return names;
        from = comma + 1;
    }
}

std::string AttributeNumber(const std::string& v, std::optional<std::int32_t>& into) {
    const auto k = ParseInteger(v);
    if (!k || *k < 0 || *k > kMaxAttributes) return "the attribute number takes 0 to 100, not '" + v + "'";
    into = static_cast<std::int32_t>(*k);
    return {};
}

} // namespace

int PathsCommand(const std::vector<std::string>& args, CliIo& io) {
    const char* usage =
        "usage: zorurad-cli paths IN [OUT] --from NAME[,NAME...] [--to NAME] [--max D]\n"
        "       [--cost EXPR] [--node-attribute K] [--link-attribute K] [--mark V] [--print]\n";
    std::vector<std::string> files, from;
    std::string to;
    std::optional<std::string> cost;
    std::optional<std::int32_t> nodeAttribute, linkAttribute;
    std::int32_t mark = 1;
    double max = 0;
    bool print = false;
    const TOptionTable options{
        {{"--print", [&] { print = true; }}},
        {{"--from",
          [&](const std::string& v) {
              from = SplitNames(v);
              return std::string();
          }},
         {"--to",
          [&](const std::string& v) {
              to = Utf8ToCp1252(v);
              return std::string();
          }},
         {"--max",
          [&](const std::string& v) {
              const auto d = ParseReal(v);
              if (d) max = *d;
              return d ? std::string() : std::string(kMaxDistanceError);
          }},
         {"--cost",
          [&](const std::string& v) {
              cost = Utf8ToCp1252(v);
              return std::string(cost->size() > kMaxExpressionLength ? "the cost expression is too long"
                                                                     : "");
          }},
         {"--node-attribute", [&](const std::string& v) { return AttributeNumber(v, nodeAttribute); }},
         {"--link-attribute", [&](const std::string& v) { return AttributeNumber(v, linkAttribute); }},
         {"--mark", [&](const std::string& v) {
              const auto m = ParseInteger(v);
              const bool ok = m && *m >= INT32_MIN && *m <= INT32_MAX;
              if (ok) mark = static_cast<std::int32_t>(*m);
              return std::string(ok ? "" : "the mark value must be a whole number");
          }}}};
    if (const int code = ParseOptions(args, options, "paths", usage, files, io)) return code;
    if (files.empty() || files.size() > 2 || from.empty()) {
        io.err << usage;
        return 2;
    }
    TSketchPadWindow window;
    if (!ReadNetwork(window, "paths", files[0], io)) return 1;

    TPathMarking& p = window.Settings.PathMarking;
    for (auto& names : p.ShortestPathNameList)
        names.clear();
    p.ShortestPathNameList[1] = from;
    p.LinkMark[1] = mark;
    p.ShortestPathEndName = to;
    p.MarkMaxDistance = max;
    for (std::size_t t = 1; t <= 10; ++t) {
        if (nodeAttribute) p.MarkedAttributesN[t] = *nodeAttribute;
        if (linkAttribute) p.MarkedAttributesL[t] = *linkAttribute;
    }
    std::array<std::string, 11> costs = window.Settings.wd.linkcriterion;
    if (cost) costs.fill(*cost);

    const TExpected<TPathOutcome> run = MarkShortestPaths(window.Document(), window, p, costs);
    if (!run) {
        io.err << "zorurad-cli paths: " << run.error().text << "\n";
        return 1;
    }
    if (run->endNotFound) io.err << "zorurad-cli paths: " << kEndNotFound << "\n";
    if (print) {
        window.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
            io.out << Cp1252ToUtf8(n.alabel) << "\t" << ShortestReal(n.NReal) << "\n";
        });
    } else {
        io.out << "paths: " << run->reached << " nodes reached, " << run->pathLinks << " links on "
               << (TrimBlanks(to).empty() ? "the tree" : "the path") << "\n";
    }
    if (files.size() < 2) return 0;
    window.File.AllowClose = false;
    return WriteNetwork(window, "paths", files[1], io);
}

} // namespace zr::cli
