#include "sketch/Widths.h"

#include <gtest/gtest.h>

using namespace zr;

TEST(SplitCriterion, SeparatesOnColonsOutsideQuotesAndBraces) {
    const std::string longQuoted = "'" + std::string(48, 'x') + ":y'";
    const std::string longFirst = std::string(120, '1') + ":2";
    const std::string longRest = "1:" + std::string(200, '2') + ":3";
    struct Case {
        std::string criterion;
        std::vector<std::string> parts;
    } cases[] = {
        {"", {}},
        {"A1", {"A1"}},
        {"A1:A2*2:3", {"A1", "A2*2", "3"}},
        {"'a:b'", {"'a:b'"}},
        {"{1:2}", {"{1:2}"}},
        {"A1='x:y':2", {"A1='x:y'", "2"}},
        {"A1:", {"A1", ""}},
        {"1:2:3:4:5:6:7:8:9:10:11:12:13", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        // The whole text is scanned: a quoted colon far in stays quoted, a separator
        // far in still separates, and nothing after one is cut.
        {longQuoted, {longQuoted}},
        // A colon ending the text separates even inside quotes, wherever the end is.
        {"'x:" + std::string(60, 'y') + ":", {"'x:" + std::string(60, 'y'), ""}},
        {longFirst, {std::string(120, '1'), "2"}},
        {longRest, {"1", std::string(200, '2'), "3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCriterion(c.criterion), c.parts) << c.criterion;
}

TEST(IntervalOf, BoundsInclusiveLowestIntervalWins) {
    std::array<double, kIntervals + 1> top{}, bottom{};
    bottom[1] = 0, top[1] = 10;
    bottom[2] = 5, top[2] = 20;
    bottom[3] = -5, top[3] = -1;
    EXPECT_EQ(IntervalOf(0, top, bottom), 1);
    EXPECT_EQ(IntervalOf(10, top, bottom), 1);
    EXPECT_EQ(IntervalOf(7, top, bottom), 1);
    EXPECT_EQ(IntervalOf(20, top, bottom), 2);
    EXPECT_EQ(IntervalOf(-1, top, bottom), 3);
    EXPECT_EQ(IntervalOf(21, top, bottom), -1);
    // Unset intervals (all bounds 0) hold exactly 0, which interval 1 already takes.
    EXPECT_EQ(IntervalOf(-0.5, top, bottom), -1);
}

TEST(Preshape, ClassifiesTheFirstThreeExpressionsAndKeepsEveryValue) {
    std::array<double, kIntervals + 1> top{}, bottom{};
    for (int m = 1; m <= kIntervals; ++m)
        bottom[m] = m * 10, top[m] = m * 10 + 5;
    ExpressionValues values;
    values.SetReal(1, 23);
    ExpressionStrings strings;
    ExpressionEnvironment env;
    struct Case {
        std::string criterion;
        int i1, i2, i3;
        std::array<double, 5> slices; // 1..4
    } cases[] = {
        {"A1", 2, -1, -1, {0, 23, 0, 0, 0}},          {"A1:A1+10:7:4", 2, 3, -1, {0, 23, 33, 7, 4}},
        {"1+:10:10", -1, 1, 1, {0, 0, 10, 10, 0}},    // a failing expression is not found
        {"A1:", 2, -1, -1, {0, 23, 0, 0, 0}},         // the empty last part fails
        {"'a:b'=A1:30", -1, 3, -1, {0, 0, 30, 0, 0}}, // one quoted colon, two parts
    };
    for (const Case& c : cases) {
        const TCriterionResult r = preshape(c.criterion, top, bottom, values, strings, env);
        EXPECT_EQ(r.i1, c.i1) << c.criterion;
        EXPECT_EQ(r.i2, c.i2) << c.criterion;
        EXPECT_EQ(r.i3, c.i3) << c.criterion;
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(r.slices[k], c.slices[k]) << c.criterion << " slice " << k;
    }
}
