#pragma once
// zorurad-cli: the editor's core without a window, for batch jobs, scripts and tests.
// Each command is an entry of one table; RunCli dispatches on the first argument.

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace zr::cli {

struct CliIo {
    std::ostream& out;
    std::ostream& err;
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

} // namespace zr::cli
