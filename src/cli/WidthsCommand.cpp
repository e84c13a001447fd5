// zorurad-cli widths export IN.dta OUT.wdt and
// zorurad-cli widths import IN.dta W.wdt OUT.dta: a network's widths and sizes written
// to a widths file as "Put Widths" writes them, or a widths file applied to a network
// as "Get Widths" applies it, and the network saved.
#include "Cli.h"
#include "CliSupport.h"

#include "sketch/SketchPadWindow.h"
#include "sketch/WidthsFile.h"

#include <ostream>

namespace zr::cli {

int WidthsCommand(const std::vector<std::string>& args, CliIo& io) {
    const char* usage = "usage: zorurad-cli widths export IN.dta OUT.wdt\n"
                        "       zorurad-cli widths import IN.dta W.wdt OUT.dta\n";
    const bool exporting = args.size() == 3 && args[0] == "export";
    const bool importing = args.size() == 4 && args[0] == "import";
    if (!exporting && !importing) {
        io.err << usage;
        return 2;
    }
    TSketchPadWindow window;
    if (!ReadNetwork(window, "widths", args[1], io)) return 1;
    if (exporting) {
        if (const TExpected<void> put = PutWidths(window, args[2]); !put) {
            io.err << "zorurad-cli widths: " << args[2] << ": " << put.error().text << "\n";
            return 1;
        }
        return 0;
    }
    if (!ApplyWidthsFile(window, "widths", args[2], io)) return 1;
    return WriteNetwork(window, "widths", args[3], io);
}

} // namespace zr::cli
