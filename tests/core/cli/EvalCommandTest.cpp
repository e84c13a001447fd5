/*
 * Checks eval on bare expressions. On success it prints the value and exits 0. On a failed
 * expression it exits 1 and echoes the text with a marker where reading stopped, and multibyte
 * text stays intact. Bad arguments exit 2 and print nothing.
 */
#include "Cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace zr::cli {
namespace {

TEST(EvalCommandTest, PrintsTheValueOrTheMarkedText) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    // 1/3 prints with 16 significant digits. Parameters can be given by number or by name,
    // case-insensitively, as PZ for pz. Number 36 and a non-numeric value are refused, and --node
    // without --file is refused too.
    const Case cases[] = {
        {{"eval", "2+3*4"}, 0, "14\n"},
        {{"eval", "1/3"}, 0, "0.3333333333333333\n"},
        {{"eval", "p1 * pz", "--param", "1=3", "--param", "PZ=0.5"}, 0, "1.5\n"},
        {{"eval", "{3/15/2004,10:30:00}"}, 0, "3/15/2004,10:30:0\n"},
        {{"eval", "'ABC' = 'A?C'"}, 0, "1\n"},
        {{"eval", "1/0"}, 1, "1/0 \xC2\xBB\xC2\xBB \n"},
        {{"eval", "(1+2"}, 1, "(1+2 \xC2\xBB\xC2\xBB \n"},
        {{"eval", "'\xC3\xA9' + 1"},
         1,
         "'\xC3\xA9' +  \xC2\xBB\xC2\xBB"
         "1 \n"},
        {{"eval"}, 2, ""},
        {{"eval", "1", "2"}, 2, ""},
        {{"eval", "1", "--param", "36=1"}, 2, ""},
        {{"eval", "1", "--param", "P1=x"}, 2, ""},
        {{"eval", "1", "--param"}, 2, ""},
        {{"eval", "1", "--file"}, 2, ""},
        {{"eval", "1", "--node", "3"}, 2, ""},
        {{"eval", "1", "--file", "no-such-network.dta"}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(none)");
        std::ostringstream out, err;
        CliIo io{out, err};
        EXPECT_EQ(RunCli(c.args, io), c.code);
        EXPECT_EQ(out.str(), c.out);
        // The error stream stays empty exactly when the command succeeds.
        EXPECT_EQ(err.str().empty(), c.code == 0);
    }
}

} // namespace
} // namespace zr::cli
