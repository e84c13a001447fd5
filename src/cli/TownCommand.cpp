// zorurad-cli town OUT.dta: writes the demo town bundled with the editor
// (samples/town.dta is this command's output).
#include "Cli.h"

#include "app/DemoTown.h"
#include "model/CheckNetwork.h"

#include <ostream>

namespace zr::cli {

int TownCommand(const std::vector<std::string>& args, CliIo& io) {
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) {
        io.err << "usage: zorurad-cli town OUT.dta\n";
        return 2;
    }
    TSketchPadWindow window;
    if (!BuildDemoTown(window)) {
        io.err << "zorurad-cli town: the network could not be built\n";
        return 1;
    }
    // A bundled network must be sound: nothing is written when the check finds a fault.
    const std::vector<std::string> problems = CheckNetwork(window.Document());
    if (!problems.empty()) {
        io.err << "zorurad-cli town: the network is not sound; nothing was written\n";
        for (const std::string& p : problems)
            io.err << "  " << p << "\n";
        return 1;
    }
    const TWriteResult w = window.SaveFile(args[0]);
    if (w.status != fsOk) {
        io.err << "zorurad-cli town: cannot write " << args[0] << "\n";
        return 1;
    }
    io.out << "wrote " << args[0] << ": " << window.Counts().NumberOfNodes << " nodes, "
           << window.Counts().NumberOfLinks << " links\n";
    return 0;
}

} // namespace zr::cli
