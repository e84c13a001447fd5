/*
 * Builds the argument list and output streams, attaches a Qt picture writer when built with
 * ZR_CLI_QT_PICTURES, and returns RunCli's status.
 */
#include "Cli.h"

#ifdef ZR_CLI_QT_PICTURES
#include "QtImageWriter.h"
#endif

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::string> args(argv + 1, argv + argc);
    zr::cli::CliIo io{std::cout, std::cerr};
#ifdef ZR_CLI_QT_PICTURES
    zr::gui::QtImageWriter pictures;
    io.pictures = &pictures;
#endif
    return zr::cli::RunCli(args, io);
}
