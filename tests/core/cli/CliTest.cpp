/*
 * Runs the command-line front end in process, with output captured in string streams through
 * CliIo, so each result can be compared as text. The exit codes seen are 0 for success, 1 for work
 * that failed and 2 for usage errors. The tests cover help and version, the info, convert and eval
 * commands on the sample network, and how RunCommandGuarded turns anything a command throws into a
 * message and a code.
 */
#include "Cli.h"
#include "core/cli/CliRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <streambuf>

namespace zr::cli {
namespace {

using testing::CliRun;
using testing::RunArgs;

TEST(CliTest, HelpVersionAndUsageErrors) {
    CliRun help = RunArgs({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("Usage: zorurad-cli COMMAND"), std::string::npos);
    EXPECT_NE(help.out.find("--version"), std::string::npos);
    // The help text must name every command that Commands() lists.
    for (const Command& c : Commands())
        EXPECT_NE(help.out.find(std::string(c.name)), std::string::npos);

    CliRun version = RunArgs({"--version"});
    EXPECT_EQ(version.code, 0);
    // Calling rfind from position 0 tests whether the text starts with the prefix.
    EXPECT_EQ(version.out.rfind("zorurad-cli ", 0), 0u);

    CliRun none = RunArgs({});
    EXPECT_EQ(none.code, 2);
    CliRun unknown = RunArgs({"frobnicate"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("unknown command 'frobnicate'"), std::string::npos);
}

// Reads the whole file in binary mode, so copies can be compared byte for byte.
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
    // Without --version, the copy is byte-identical to the sample.
    EXPECT_EQ(ReadAll(out), ReadAll(sample));
    CliRun v5 = RunArgs({"convert", sample, out, "--version", "5"});
    EXPECT_EQ(v5.code, 0);
    EXPECT_EQ(ReadAll(out).rfind("ZOZ 1.05\r\n", 0), 0u);
    // Version 5 writes its own header and warns on the error stream that data is lost, yet the
    // command still exits 0.
    EXPECT_NE(v5.err.find("version 5 cannot hold everything"), std::string::npos) << v5.err;

    std::ofstream(dir / "junk.dta") << "not a network";
    CliRun junk = RunArgs({"info", (dir / "junk.dta").string()});
    EXPECT_EQ(junk.code, 1);
    // A file that cannot be read as a network reports its error code on standard output and exits
    // 1.
    EXPECT_NE(junk.out.find("error 1"), std::string::npos);
    EXPECT_EQ(RunArgs({"convert", (dir / "junk.dta").string(), out}).code, 1);
    // Version 10 and info with no file are both usage errors.
    EXPECT_EQ(RunArgs({"convert", sample, out, "--version", "10"}).code, 2);
    EXPECT_EQ(RunArgs({"info"}).code, 2);
    std::filesystem::remove_all(dir);
}

TEST(CliTest, EvalReadsANetworkAndItsElements) {
    const std::string sample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* out;
    };
    const Case cases[] = {
        {{"eval", "POP*2", "--file", sample, "--node", "8"}, 0, "25001\n"},
        {{"eval", "Area + Vertices", "--file", sample, "--node", "8"}, 0, "211205\n"},
        {{"eval", "NAME = 'Golden State'", "--file", sample, "--link", "5", "4"}, 0, "1\n"},
        {{"eval", "SerialB*10 + Shapes", "--file", sample, "--link", "5", "4"}, 0, "42\n"},
        {{"eval", "YEAR + VOT", "--file", sample}, 0, "2052.25\n"},
        {{"eval", "POP", "--file", sample, "--node", "99"}, 1, ""},
        {{"eval", "POP", "--node", "8"}, 2, ""},
    };
    for (const Case& c : cases) {
        CliRun r = RunArgs(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[1] << ": " << r.err;
        // Output is compared only for the successful cases; for failures only the code is checked.
        if (c.code == 0) {
            EXPECT_EQ(r.out, c.out) << c.args[1];
        }
    }
}

// Whatever a command throws is reported on the error stream with exit code 1.
TEST(CliTest, ACommandThatThrowsReportsAndFails) {
    // Each case runs its work through the guard. An exception maps to exit 1 and its own message:
    // bad_alloc has a fixed text, other standard exceptions add what(), and anything else reads
    // "unknown error". A normal return passes its code through and leaves the error stream empty.
    struct Case {
        const char* what;
        std::function<int()> work;
        int code;
        std::string err;
    } cases[] = {
        {"memory", []() -> int { throw std::bad_alloc(); }, 1,
         "zorurad-cli info: memory ran out; the job was not finished\n"},
        {"standard", []() -> int { throw std::out_of_range("vector index"); }, 1,
         "zorurad-cli info: the job failed: vector index\n"},
        {"other", []() -> int { throw 3; }, 1, "zorurad-cli info: the job failed: unknown error\n"},
        {"none", [] { return 2; }, 2, ""},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        CliIo io{out, err};
        EXPECT_EQ(RunCommandGuarded("info", io, c.work), c.code) << c.what;
        EXPECT_EQ(err.str(), c.err) << c.what;
    }

    // A real command whose output stream fails mid-way.
    struct Refusing : std::streambuf {
        // Every write fails because overflow returns end-of-file, so the stream sets badbit.
        int overflow(int) override { return traits_type::eof(); }
    } refusing;
    std::ostream out(&refusing);
    // Because exceptions are enabled for badbit, the failed write throws std::ios_base::failure
    // inside info. That is a standard exception, so the guard reports it as a failed job.
    out.exceptions(std::ios::badbit);
    std::ostringstream err;
    CliIo io{out, err};
    EXPECT_EQ(RunCli({"info", std::string(ZR_SOURCE_DIR) + "/samples/sample.dta"}, io), 1);
    // Only the prefix is compared, because the exception's text comes from the standard library.
    EXPECT_EQ(err.str().rfind("zorurad-cli info: the job failed: ", 0), 0u) << err.str();
}

} // namespace
} // namespace zr::cli
