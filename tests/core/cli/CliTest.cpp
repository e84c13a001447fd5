#include "Cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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
    for (const Command& c : Commands())
        EXPECT_NE(help.out.find(std::string(c.name)), std::string::npos);

    CliRun version = RunArgs({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("zorurad-cli ", 0), 0u);

    CliRun none = RunArgs({});
    EXPECT_EQ(none.code, 2);
    CliRun unknown = RunArgs({"frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CliTest, InfoAndConvertNetworkFiles) {
    const std::string sample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";
    const auto dir = std::filesystem::temp_directory_path() / "zr-cli-test";
    std::filesystem::create_directories(dir);

    CliRun info = RunArgs({"info", sample});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("version: 9 (ZOZ 1.09)"), std::string::npos);
    EXPECT_NE(info.out.find("nodes: 15"), std::string::npos);
    EXPECT_NE(info.out.find("1 Zone: 12 attributes"), std::string::npos);

    const std::string out = (dir / "copy.dta").string();
    EXPECT_EQ(RunArgs({"convert", sample, out}).code, 0);
    EXPECT_EQ(ReadAll(out), ReadAll(sample));
    CliRun v5 = RunArgs({"convert", sample, out, "--version", "5"});
    EXPECT_EQ(v5.code, 0);
    EXPECT_EQ(ReadAll(out).rfind("ZOZ 1.05\r\n", 0), 0u);
    EXPECT_NE(v5.err.find("version 5 cannot hold everything"), std::string::npos) << v5.err;

    std::ofstream(dir / "junk.dta") << "not a network";
    CliRun junk = RunArgs({"info", (dir / "junk.dta").string()});
    EXPECT_EQ(junk.code, 1);
    EXPECT_NE(junk.out.find("error 1"), std::string::npos);
    EXPECT_EQ(RunArgs({"convert", (dir / "junk.dta").string(), out}).code, 1);
    EXPECT_EQ(RunArgs({"convert", sample, out, "--version", "10"}).code, 2);
    EXPECT_EQ(RunArgs({"info"}).code, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zr::cli
