#pragma once
// Runs the command line in-process and keeps what it printed.
#include "Cli.h"

#include <sstream>
#include <string>
#include <vector>

namespace zr::cli::testing {

struct CliRun {
    int code;
    std::string out, err;
};

inline CliRun RunArgs(std::vector<std::string> args) {
    std::ostringstream out, err;
    CliIo io{out, err};
    const int code = RunCli(args, io);
    return {code, out.str(), err.str()};
}

} // namespace zr::cli::testing
