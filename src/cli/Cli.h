#pragma once
// zorurad-cli: the editor's core without a window, for batch jobs, scripts and tests.
// Each command is an entry of one table; RunCli dispatches on the first argument.

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zr {
class TImageWriter;
}

namespace zr::cli {

// What a command reads and writes besides files: its two streams, and the drawing
// device pictures are written with (the program hands one in when it is built with
// the GUI toolkit; none: render reports that it cannot).
struct CliIo {
    std::ostream& out;
    std::ostream& err;
    TImageWriter* pictures = nullptr;
};

using CommandFn = int (*)(const std::vector<std::string>& args, CliIo& io);

struct Command {
    std::string_view name;
    std::string_view usage;   // arguments, shown after the name
    std::string_view summary; // one line
    CommandFn run;
};

// All commands, in the order "--help" lists them.
const std::vector<Command>& Commands();

// The commands' handlers.
int RunEval(const std::vector<std::string>& args, CliIo& io);

// Runs the command line (without the program name). Returns the process exit code:
// 0 success, 1 failure of the job, 2 a usage error.
int RunCli(const std::vector<std::string>& args, CliIo& io);

// Runs one command's work, reporting on io.err whatever it throws (running out of
// memory says so) with exit code 1, so that no command ends the program abruptly.
int RunCommandGuarded(std::string_view name, CliIo& io, const std::function<int()>& work);

} // namespace zr::cli
