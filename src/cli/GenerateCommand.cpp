// zorurad-cli generate OUT.dta --links N [--seed S]: writes a synthetic network of
// about N links for measuring the editor on large networks.
#include "Cli.h"

#include "app/NetworkGenerator.h"
#include "base/Numbers.h"

#include <ostream>

namespace zr::cli {

// --links and --seed each take the next word; the first word not starting with "--" is OUT. A
// second file, or an option with no value, prints the usage and returns 2.
int GenerateCommand(const std::vector<std::string>& args, CliIo& io) {
    std::string out;
    TGeneratorOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if ((args[i] == "--links" || args[i] == "--seed") && i + 1 < args.size()) {
            const auto v = ParseInteger(args[i + 1]);
            // --links must be 1 to 4000000; --seed must be a non-negative whole number and is
            // stored as unsigned, so "--seed -1" is refused.
            if (!v || *v < (args[i] == "--links" ? 1 : 0) || (args[i] == "--links" && *v > 4000000)) {
                io.err << "zorurad-cli generate: " << args[i] << " takes a whole number"
                       << (args[i] == "--links" ? " from 1 to 4000000" : "") << "\n";
                return 2;
            }
            if (args[i] == "--links")
                options.links = *v;
            else
                options.seed = static_cast<std::uint64_t>(*v);
            ++i;
        } else if (out.empty() && args[i].rfind("--", 0) != 0) {
            out = args[i];
        } else {
            io.err << "usage: zorurad-cli generate OUT.dta --links N [--seed S]\n";
            return 2;
        }
    }
    if (out.empty()) {
        io.err << "usage: zorurad-cli generate OUT.dta --links N [--seed S]\n";
        return 2;
    }
    TSketchPadWindow window;
    // A failed build or save returns 1; only a successful save prints the node and link counts.
    if (!GenerateNetwork(window, options)) {
        io.err << "zorurad-cli generate: the network could not be built\n";
        return 1;
    }
    const TWriteResult w = window.SaveFile(out);
    if (w.status != fsOk) {
        io.err << "zorurad-cli generate: cannot write " << out << "\n";
        return 1;
    }
    io.out << "wrote " << out << ": " << window.Counts().NumberOfNodes << " nodes, "
           << window.Counts().NumberOfLinks << " links\n";
    return 0;
}

} // namespace zr::cli
