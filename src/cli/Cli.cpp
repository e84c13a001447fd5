#include "Cli.h"

#include "base/Version.h"

#include <ostream>

namespace zr::cli {

namespace {

void PrintHelp(std::ostream& out) {
    out << "Usage: zorurad-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "Runs the jobs of the Zorurad network editor without a window.\n"
           "\n"
           "Commands:\n";
    out << "  --help                 show this text\n"
           "  --version              show the program's version\n";
    for (const Command& c : Commands()) {
        std::string head = std::string(c.name);
        if (!c.usage.empty()) head += " " + std::string(c.usage);
        out << "  " << head;
        out << (head.size() < 23 ? std::string(23 - head.size(), ' ')
                                 : std::string("\n" + std::string(25, ' ')));
        out << c.summary << "\n";
    }
}

} // namespace

int InfoCommand(const std::vector<std::string>& args, CliIo& io);
int ConvertCommand(const std::vector<std::string>& args, CliIo& io);

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"info", "FILE", "read a network file and show its version, counts and schema", InfoCommand},
        {"convert", "IN OUT [--version N]", "read a network file and write it in version N (default 9)",
         ConvertCommand},
        {"eval", "EXPR [--param N=V ...]", "evaluate an expression and print its value", RunEval},
    };
    return commands;
}

int RunCli(const std::vector<std::string>& args, CliIo& io) {
    if (args.empty()) {
        PrintHelp(io.err);
        return 2;
    }
    const std::string& name = args.front();
    if (name == "--help" || name == "-h" || name == "help") {
        PrintHelp(io.out);
        return 0;
    }
    if (name == "--version") {
        io.out << "zorurad-cli " << kProgramVersion << "\n";
        return 0;
    }
    for (const Command& c : Commands())
        if (c.name == name) return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
    io.err << "zorurad-cli: unknown command '" << name << "' (see zorurad-cli --help)\n";
    return 2;
}

} // namespace zr::cli
