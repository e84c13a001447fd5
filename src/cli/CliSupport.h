#pragma once
// Pieces the commands share: sorting arguments into options and file names, reading
// and writing the network of a command, and printing reals.

#include "Cli.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zr {
class TSketchPadWindow;
}

namespace zr::cli {

// The options of one command: switches, and options taking a value whose reader
// returns the complaint about a value it refuses (empty when taken).
struct TOptionTable {
    std::vector<std::pair<std::string_view, std::function<void()>>> switches;
    std::vector<std::pair<std::string_view, std::function<std::string(const std::string&)>>> values;
};

// Sorts the arguments into options and file names: 0, or 2 after a complaint.
int ParseOptions(const std::vector<std::string>& args, const TOptionTable& table, std::string_view command,
                 std::string_view usage, std::vector<std::string>& files, CliIo& io);

// Reads the command's network into the window; false after saying why it could not.
bool ReadNetwork(TSketchPadWindow& window, const std::string& command, const std::string& path, CliIo& io);
// Writes the window's network: 0, or 1 after saying that it could not.
int WriteNetwork(TSketchPadWindow& window, const std::string& command, const std::string& path, CliIo& io);

// Applies a widths file to the window as "Get Widths" does; false after saying why it
// could not ("Valid widths file not found.").
bool ApplyWidthsFile(TSketchPadWindow& window, const std::string& command, const std::string& path,
                     CliIo& io);

// The shortest text that reads back to the same double.
std::string ShortestReal(double v);

} // namespace zr::cli
