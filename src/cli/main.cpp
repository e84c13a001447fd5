#include "Cli.h"

#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    std::vector<std::string> args(argv + 1, argv + argc);
    zr::cli::CliIo io{std::cout, std::cerr};
    return zr::cli::RunCli(args, io);
}
