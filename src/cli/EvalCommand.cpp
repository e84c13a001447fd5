// zorurad-cli eval EXPR [--file F (--node SERIAL | --link ASERIAL BSERIAL)] [--param N=V ...]
//
// Evaluates one expression and prints its value with full precision (a date-valued
// expression prints as a date). On an error it prints the expression with " »»" at
// the error position and exits with 1. Parameters P0-PZ are set with --param, by
// number or by code: --param 3=2.5, --param PZ=1. With a network file the
// network-wide values and aliases take part; with a node or link of it, also the
// element's values, strings, label and properties.

#include "Cli.h"
#include "CliSupport.h"
#include "base/CodePage.h"
#include "base/Numbers.h"
#include "calc/Expression.h"
#include "calc/NetworkEnvironment.h"
#include "sketch/SketchPadWindow.h"

#include <charconv>
#include <optional>
#include <ostream>
#include <utility>

namespace zr::cli {

namespace {

// Filled by ParseEvalArgs, which requires --file for a node or link and refuses both together. The
// params keep their command-line order, so when two settings name the same index the later one
// wins when they are applied.
struct EvalRequest {
    std::string expression; // single-byte text, as the model keeps it
    std::vector<std::pair<int, double>> params;
    std::string file;
    std::optional<std::int32_t> node;
    std::optional<std::pair<std::int32_t, std::int32_t>> link;
};

// Accepts 1 to 2147483647; zero, negatives and non-numbers give nullopt.
std::optional<std::int32_t> Serial(const std::string& text) {
    const auto v = ParseInteger(text);
    if (!v || *v < 1 || *v > 2147483647) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Parameter number 0..35 of "3", "P3" or "PZ".
std::optional<int> ParamIndex(std::string_view name) {
    // The two-character P form maps digits to 0..9 and letters of either case to 10..35: "P3"
    // gives 3, "pz" gives 'z'-'a'+10 = 35. A P followed by any other character is refused without
    // being read as a number.
    if (name.size() == 2 && (name[0] == 'P' || name[0] == 'p')) {
        const char c = name[1];
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
        if (c >= 'a' && c <= 'z') return c - 'a' + 10;
        return std::nullopt;
    }
    // Any other name must be a plain whole number from 0 to kExpressionRefIndex, e.g. "12" gives
    // 12.
    const std::optional<std::int64_t> n = ParseInteger(name);
    if (!n || *n < 0 || *n > kExpressionRefIndex) return std::nullopt;
    return static_cast<int>(*n);
}

// An error text, or nullopt when the arguments make a request.
std::optional<std::string> ParseEvalArgs(const std::vector<std::string>& args, EvalRequest& request) {
    bool haveExpression = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--param") {
            if (i + 1 >= args.size()) return "--param needs N=V";
            const std::string& setting = args[++i];
            // The name is the text before the first '='. Without '=' both the index and the value
            // are nullopt, and the name complaint is reported first.
            const std::size_t eq = setting.find('=');
            const std::optional<int> index =
                eq == std::string::npos ? std::nullopt : ParamIndex(std::string_view(setting).substr(0, eq));
            const std::optional<double> value =
                eq == std::string::npos ? std::nullopt : ParseReal(std::string_view(setting).substr(eq + 1));
            if (!index) return "bad parameter name in '" + setting + "' (0-35 or P0-PZ)";
            if (!value) return "bad parameter value in '" + setting + "'";
            request.params.emplace_back(*index, *value);
        } else if (a == "--file") {
            if (i + 1 >= args.size()) return "--file needs a network file";
            request.file = args[++i];
        } else if (a == "--node") {
            // The assignment in the condition stores the serial; a refused serial leaves nullopt
            // and fails the test.
            if (i + 1 >= args.size() || !(request.node = Serial(args[i + 1])))
                return "--node needs a serial number";
            ++i;
        } else if (a == "--link") {
            std::optional<std::int32_t> from, to;
            // Both serials must be present and valid; the first is the A node and the second the B
            // node.
            if (i + 2 >= args.size() || !(from = Serial(args[i + 1])) || !(to = Serial(args[i + 2])))
                return "--link needs the serial numbers of the A and B nodes";
            request.link = std::make_pair(*from, *to);
            i += 2;
        } else if (a.size() > 1 && a[0] == '-' && a[1] == '-') {
            return "unknown option '" + a + "'";
        } else if (!haveExpression) {
            // Converted once here to the single-byte code page that EvaluateExpression and the
            // error text work in.
            request.expression = Utf8ToCp1252(a);
            haveExpression = true;
        } else {
            return "only one expression can be given";
        }
    }
    // These checks run after the loop, so the order of the options does not matter.
    if (!haveExpression) return "no expression given";
    if ((request.node || request.link) && request.file.empty()) return "--node and --link need --file";
    if (request.node && request.link) return "give --node or --link, not both";
    return std::nullopt;
}

} // namespace

int RunEval(const std::vector<std::string>& args, CliIo& io) {
    EvalRequest request;
    if (const std::optional<std::string> error = ParseEvalArgs(args, request)) {
        io.err << "zorurad-cli eval: " << *error
               << "\nUsage: zorurad-cli eval EXPR [--file F (--node SERIAL | --link ASERIAL BSERIAL)] "
                  "[--param N=V "
                  "...]\n";
        return 2;
    }
    ExpressionValues values;
    ExpressionStrings strings;
    // Without --file the expression sees an empty environment; env is repointed at the network
    // environment only when a file is read.
    const ExpressionEnvironment noNetwork;
    const ExpressionEnvironment* env = &noNetwork;
    TSketchPadWindow window;
    std::optional<TNetworkEnvironment> networkEnv;
    if (!request.file.empty()) {
        TReadOptions options = ReadOptionsForToday();
        const TReadResult read = window.OpenFile(request.file, options);
        // Only fsReadError stops the command; a partial read still evaluates.
        if (read.status == fsReadError) {
            io.err << "zorurad-cli eval: cannot read " << request.file
                   << (read.detail.empty() ? "" : ": " + read.detail) << "\n";
            return 1;
        }
        networkEnv.emplace(window.Document(), window);
        env = &*networkEnv;
        if (request.node) {
            const TNode* found = nullptr;
            // Takes the first drawn node with the serial; later matches are ignored because found
            // is already set.
            window.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
                if (!found && n.IsDrawnN && n.snumb == *request.node) found = &n;
            });
            if (!found) {
                io.err << "zorurad-cli eval: no node with serial " << *request.node << "\n";
                return 1;
            }
            networkEnv->SetNode(found);
        } else if (request.link) {
            const TLinkValues* found = nullptr;
            window.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
                // Only A-end links of drawn link data match, with the A node carrying the first
                // serial and the far end the second, so the serials must be given in A-to-B order.
                for (const TLink* l : n.LinkList)
                    if (!found && l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL &&
                        n.snumb == request.link->first && l->OppEndNode() &&
                        l->OppEndNode()->snumb == request.link->second)
                        found = l->LinkData;
            });
            if (!found) {
                io.err << "zorurad-cli eval: no link from " << request.link->first << " to "
                       << request.link->second << "\n";
                return 1;
            }
            networkEnv->SetLink(found);
        }
        // Values and strings are loaded before the --param settings are written, so a given
        // --param is the value in effect for its index.
        networkEnv->LoadElement(values, strings);
    }
    for (const auto& [index, value] : request.params)
        values.params[static_cast<std::size_t>(index)] = value;

    // EvaluateExpression gets a copy, and ExpressionErrorText later marks the error position in
    // that same copy.
    std::string text = request.expression;
    const ExpressionResult r = EvaluateExpression(text, values, *env, &strings);
    if (!r.Ok()) {
        // The marked expression goes to standard output and the position to the error stream; the
        // exit code is 1.
        io.out << Cp1252ToUtf8(ExpressionErrorText(text, r.errorPos)) << "\n";
        io.err << "zorurad-cli eval: expression error at position " << r.errorPos << "\n";
        return 1;
    }
    // A date result prints as a date text; any other result prints as the shortest real that reads
    // back exactly.
    if (r.kind == ExpressionKind::Date)
        io.out << DateTimeText(MyDateTime::Unpack(r.date), 'D') << "\n";
    else
        io.out << ShortestReal(r.value) << "\n";
    return 0;
}

} // namespace zr::cli
