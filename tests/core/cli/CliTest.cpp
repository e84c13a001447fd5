#include "Cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zr::cli {
namespace {

struct CliRun {
    int code;
    std::string out, err;
};

CliRun RunArgs(std::vector<std::string> args) {
    std::ostringstream out, err;
    CliIo io{out, err};
    const int code = RunCli(args, io);
    return {code, out.str(), err.str()};
}

TEST(CliTest, HelpVersionAndUsageErrors) {
    CliRun help = RunArgs({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: zorurad-cli COMMAND"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    for (const Command& c : Commands()) EXPECT_NE(help.out.find(std::string(c.name)), std::string::npos);

    CliRun version = RunArgs({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("zorurad-cli ", 0), 0u);

    CliRun none = RunArgs({});
    EXPECT_EQ(none.code, 2);
    CliRun unknown = RunArgs({"frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
}

} // namespace
} // namespace zr::cli
