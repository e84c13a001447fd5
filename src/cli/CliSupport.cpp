/*
 * Helpers shared by the command handlers: a table-driven option parser, reading and writing a
 * network file, applying a widths file, and formatting a double. Failures are reported on io.err
 * as "zorurad-cli COMMAND: …". The read and widths helpers return false on failure, and the writer
 * returns exit code 1.
 */
#include "CliSupport.h"

#include "base/Numbers.h"
#include "files/NetworkFile.h"
#include "sketch/SketchPadWindow.h"
#include "sketch/WidthsFile.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace zr::cli {

// Any argument not starting with "--" is positional and is appended to files in order, so "-x"
// counts as a file. Switches are matched before valued options. A valued option consumes the next
// argument, and its handler returns an empty string to accept it or a complaint otherwise. An
// unknown option, or a valued one given last with no value, prints the usage and returns 2.
int ParseOptions(const std::vector<std::string>& args, const TOptionTable& table, std::string_view command,
                 std::string_view usage, std::vector<std::string>& files, CliIo& io) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) {
            files.push_back(a);
            continue;
        }
        auto sw = std::find_if(table.switches.begin(), table.switches.end(),
                               [&](const auto& e) { return e.first == a; });
        if (sw != table.switches.end()) {
            sw->second();
            continue;
        }
        auto val = std::find_if(table.values.begin(), table.values.end(),
                                [&](const auto& e) { return e.first == a; });
        if (val != table.values.end() && i + 1 < args.size()) {
            const std::string complaint = val->second(args[++i]);
            if (complaint.empty()) continue;
            io.err << "zorurad-cli " << command << ": " << complaint << "\n";
            return 2;
        }
        io.err << "zorurad-cli " << command << ": unknown option or missing value '" << a << "'\n" << usage;
        return 2;
    }
    return 0;
}

bool ReadNetwork(TSketchPadWindow& window, const std::string& command, const std::string& path, CliIo& io) {
    TReadOptions options = ReadOptionsForToday();
    const TReadResult r = window.OpenFile(path, options);
    if (r.status == fsOk) return true;
    // The reader's detail follows ": " only when it is non-empty.
    io.err << "zorurad-cli " << command << ": " << path << ": the network could not be read"
           << (r.detail.empty() ? "" : ": ") << r.detail << "\n";
    return false;
}

int WriteNetwork(TSketchPadWindow& window, const std::string& command, const std::string& path, CliIo& io) {
    if (window.SaveFile(path).status != fsOk) {
        io.err << "zorurad-cli " << command << ": cannot write " << path << "\n";
        return 1;
    }
    return 0;
}

bool ApplyWidthsFile(TSketchPadWindow& window, const std::string& command, const std::string& path,
                     CliIo& io) {
    const TExpected<void> got = GetWidths(window, path);
    if (got) return true;
    io.err << "zorurad-cli " << command << ": " << path << ": " << got.error().text << "\n";
    return false;
}

std::string ShortestReal(double v) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : FormatGeneral(v, 17);
}

} // namespace zr::cli
