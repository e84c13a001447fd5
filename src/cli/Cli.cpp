/*
 * Dispatches a command line to one entry of a static table of commands, matched by the first
 * argument, and hands the remaining arguments to that entry's handler. Each handler runs inside
 * RunCommandGuarded, which turns anything thrown into a message on the error stream and exit code
 * 1. Help and version are answered before the table is searched. An empty command line or an
 * unknown name is a usage error with code 2. PrintHelp walks the same table, so a command added
 * there also shows in the help text.
 */
#include "Cli.h"

#include "base/Expected.h"
#include "base/Messages.h"
#include "base/Version.h"

#include <ostream>

namespace zr::cli {

namespace {

// Each command line is two spaces, then name and usage padded to 23 characters, so every summary
// starts at column 25. For example, "info FILE" is 9 characters and gets 14 spaces. A head of 23
// or more, such as the 25-character "edit IN OUT --script FILE", puts its summary on the next
// line, indented 25 spaces.
void PrintHelp(std::ostream& out) {
    out << "Usage: zorurad-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "Runs the jobs of the Zorurad network editor without a window.\n"
           "\n"
           "Commands:\n";
    out << "  --help                 show this text\n"
           "  --version              show the program's version\n";
    // Lists commands in table order; the help text's order is the table's.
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

// Declared here so the table below can name them; RunEval comes from Cli.h.
int InfoCommand(const std::vector<std::string>& args, CliIo& io);
int ConvertCommand(const std::vector<std::string>& args, CliIo& io);
int SchemaCommand(const std::vector<std::string>& args, CliIo& io);
int EditCommand(const std::vector<std::string>& args, CliIo& io);
int GenerateCommand(const std::vector<std::string>& args, CliIo& io);
int LongLatCommand(const std::vector<std::string>& args, CliIo& io);
int ElevationsCommand(const std::vector<std::string>& args, CliIo& io);
int RenderCommand(const std::vector<std::string>& args, CliIo& io);
int PathsCommand(const std::vector<std::string>& args, CliIo& io);
int WidthsCommand(const std::vector<std::string>& args, CliIo& io);
int TownCommand(const std::vector<std::string>& args, CliIo& io);

const std::vector<Command>& Commands() {
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program. The order here is the order --help prints.
    static const std::vector<Command> commands = {
        {"info", "FILE", "read a network file and show its version, counts and schema", InfoCommand},
        {"edit", "IN OUT --script FILE",
         "replay an edit script (mode N, click X Y, rclick X Y, key NAME, snap N, check) and write OUT",
         EditCommand},
        {"schema", "FILE",
         "print the node, link and network-wide schemas with formats, aliases and worksheets", SchemaCommand},
        {"convert", "IN OUT [--version N]", "read a network file and write it in version N (default 9)",
         ConvertCommand},
        {"generate", "OUT.dta --links N [--seed S]", "write a synthetic network of about N links",
         GenerateCommand},
        {"town", "OUT.dta", "write the demo town bundled with the editor (samples/town.dta)", TownCommand},
        {"eval", "EXPR [--param N=V ...]", "evaluate an expression and print its value", RunEval},
        {"longlat", "FILE OUT [options]",
         "compute longitudes and latitudes from positions (or positions from them) and write OUT",
         LongLatCommand},
        {"elevations", "FILE OUT [options]",
         "compute elevations (constant, along links, triangulation) and write OUT", ElevationsCommand},
        {"render", "FILE OUT [--zoom STATE] [--width W --height H] [--widths W.wdt] [--desire T.txt]",
         "draw a network with its own settings into a .png, .svg or .pdf file (whole extent by default)",
         RenderCommand},
        {"paths", "IN [OUT] --from NAMES [options]",
         "mark the shortest-path tree from the named nodes (or the path to --to); --print lists distances",
         PathsCommand},
        {"widths", "export IN OUT.wdt | import IN W.wdt OUT",
         "write a network's widths and sizes to a widths file, or apply one and save the network",
         WidthsCommand},
    };
    return commands;
}

int RunCommandGuarded(std::string_view name, CliIo& io, const std::function<int()>& work) {
    // On success the handler's own code is returned unchanged, so a handler may still return 2 for
    // its own usage errors.
    const TExpected<int> code = CatchAll(work);
    if (code) return *code;
    const TError& e = code.error();
    io.err << "zorurad-cli " << name << ": ";
    // Running out of memory gets its own wording; every other error prints its text.
    if (e.messageId == msgMemoryLimitsExceeded)
        io.err << "memory ran out; the job was not finished\n";
    else
        io.err << "the job failed: " << e.text << "\n";
    return 1;
}

int RunCli(const std::vector<std::string>& args, CliIo& io) {
    // No command at all is a usage error, so the help text goes to the error stream with code 2.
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
    // The first entry whose name matches runs; the search is linear over the table.
    for (const Command& c : Commands())
        if (c.name == name)
            return RunCommandGuarded(c.name, io, [&] {
                // The command name is dropped, so the handler's args[0] is its first argument.
                return c.run(std::vector<std::string>(args.begin() + 1, args.end()), io);
            });
    io.err << "zorurad-cli: unknown command '" << name << "' (see zorurad-cli --help)\n";
    return 2;
}

} // namespace zr::cli
