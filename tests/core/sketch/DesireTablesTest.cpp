/*
 * Tests that read trip tables naming network nodes and draw them as desire lines. Each table has
 * origin names up to END OF ROWS, destination names up to END OF COLUMNS, then one number per
 * origin and destination pair, with END OF TABLES after the last table. Names are looked up in the
 * document's node hash. Numbers pick a link interval from the width data for the line's width and
 * placement. A failed load reports table, row and column and leaves the tables already held in the
 * window.
 */
#include "sketch/DesireTables.h"

#include "canvas/RecordingCanvas.h"
#include "sketch/NodeLinkDraw.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zr {
namespace {

// Three named nodes; link intervals m = 1..40 hold [m, m + 0.5] with drawing value m.
struct DesireFixture {
    TSketchPadWindow win;
    // Nodes are inserted in the fixture's document, so table names resolve to these pointers.
    TNode *alpha = Node("Alpha", 100, 100), *beta = Node("Beta", 300, 100),
          *gamma = Node("Gamma Road", 100, 300);

    DesireFixture() {
        win.XScroll = win.YScroll = 0;
        widthdata& wd = win.Settings.wd;
        // Each interval spans [m, m + 0.5], so a value m falls in interval m, while 0 and values
        // past the last interval fall in none.
        for (int m = 1; m <= kIntervals; ++m) {
            wd.linkbottom[m] = m;
            wd.linktop[m] = m + 0.5;
        }
    }
    TNode* Node(const char* name, std::int32_t x, std::int32_t y) {
        TNode* n = win.Document().Hash.InsertNode(x, y, 1, false);
        n->alabel = name;
        return n;
    }
    // Parses text straight against the node hash without touching the window's tables.
    TExpected<std::vector<TDesireTable>> Read(const std::string& text) const {
        return ReadDesireTables(text, win.Document().Hash);
    }
};

TEST(DesireTables, ReadsTablesOfNamedNodes) {
    DesireFixture f;
    struct Case {
        std::string text;
        std::vector<std::vector<const TNode*>> origins, destinations;
        std::vector<std::vector<float>> values;
    } cases[] = {
        {"END OF TABLES\n", {}, {}, {}},
        // Empty values, a trailing full stop, blanks and foreign characters; names to
        // their 30th character, wildcards and trailing blanks.
        {"Alpha\r\nBeta   \r\nEND OF ROWS\r\nAlpha\r\nBe*\r\nGamma Road" + std::string(20, ' ') +
             "not counted" + "\r\nEND OF COLUMNS\r\n1,,3\r\n2 5\r\nEND OF TABLES\r\n",
         {{f.alpha, f.beta}},
         {{f.alpha, f.beta, f.gamma}},
         {{1, 0, 3, 2, 5, 0}}},
        {"Gamma Road\nEND OF ROWS junk\nAlpha\nBeta\nEND OF COLUMNS\n7. x-1.5e1\tignored\n"
         "Beta\nEND OF ROWS\nGamma Road\nEND OF COLUMNS\n  +2.5E+2 and more\nEND OF TABLES",
         {{f.gamma}, {f.beta}},
         {{f.alpha, f.beta}, {f.gamma}},
         {{7, -15}, {250}}},
    };
    // Values are stored row by row. In the second case, "Be*" matches Beta. Gamma Road plus 20
    // blanks fills 30 characters, so "not counted" is cut off. "1,,3" reads as 1, 0, 3, and the
    // missing sixth value is 0. In the third, text after a marker, a trailing full stop, foreign
    // characters and surplus values are skipped.
    for (const Case& c : cases) {
        const auto r = f.Read(c.text);
        ASSERT_TRUE(r) << c.text << ": " << r.error().text;
        ASSERT_EQ(r->size(), c.origins.size()) << c.text;
        for (std::size_t t = 0; t < r->size(); ++t) {
            const TDesireTable& table = (*r)[t];
            EXPECT_EQ(table.DesireOrigin, c.origins[t]) << c.text;
            EXPECT_EQ(table.DesireDestination, c.destinations[t]) << c.text;
            EXPECT_EQ(table.DesireRows, static_cast<std::int32_t>(c.origins[t].size()));
            EXPECT_EQ(table.DesireColumns, static_cast<std::int32_t>(c.destinations[t].size()));
            EXPECT_EQ(table.DesireLines, c.values[t]) << c.text;
        }
    }
}

TEST(DesireTables, MalformedFilesSayWhereAndKeepTheLoadedTables) {
    DesireFixture f;
    const std::string one = "Alpha\nEND OF ROWS\nBeta\nEND OF COLUMNS\n1\n";
    const struct Case {
        std::string text, message;
    } cases[] = {
        {"", "Unexpected end of user trip table! Table is 1"},
        {"Alpha\nEND OF ROWS\nBeta\n", "Unexpected end of user trip table! Table is 1"},
        {one, "Unexpected end of user trip table! Table is 2"},
        {"Alpha\nEND OF ROWS\nBeta\nEND OF COLUMNS\n", "Unexpected end of user trip table! Table is 1"},
        {"Alpha\nEND OF TABLES\n", "Unexpected END OF TABLES in user trip table! Table is 1"},
        {one + "Alpha\nEND OF ROWS\nEND OF TABLES\n",
         "Unexpected END OF TABLES in user trip table! Table is 2"},
        {"Alpha\nEND OF COLUMNS\n", "Unexpected END OF COLUMNS in user trip table! Table is 1"},
        {"Alpha\nEND OF ROWS\nEND OF ROWS\n", "Unexpected END OF ROWS in user trip table! Table is 1"},
        {"END OF ROWS\nBeta\nEND OF COLUMNS\n", "Zero rows or zero columns in a trip table! Table is 1"},
        {"Alpha\nEND OF ROWS\nEND OF COLUMNS\n", "Zero rows or zero columns in a trip table! Table is 1"},
        {"Alpha\nBeta\nNowhere\n", "Unknown name in user trip table! Table is 1; Row is 2"},
        {"Alpha\n   \n", "Unknown name in user trip table! Table is 1; Row is 1"},
        {"end of tables\n", "Unknown name in user trip table! Table is 1; Row is 0"},
        {one + "Beta\nEND OF ROWS\nNowhere\n", "Unknown name in user trip table! Table is 2; Column is 0"},
        {"Alpha\nBeta\nEND OF ROWS\nBeta\nAlpha\nEND OF COLUMNS\n1 2\n3,-\n",
         "Unable to read numbers in user trip table! Table is 1; Row is 2; Column is 2"},
        {"Alpha\nEND OF ROWS\nBeta\nEND OF COLUMNS\n1e39\n",
         "Unable to read numbers in user trip table! Table is 1; Row is 1; Column is 1"},
        {"Alpha\nEND OF ROWS\nBeta\nEND OF COLUMNS\n" + std::string(255, '1') + "\n",
         "Unable to read numbers in user trip table! Table is 1; Row is 1; Column is 1"},
    };
    // A good one-table file is loaded first so each failing case can be checked against it.
    const auto file = std::filesystem::temp_directory_path() / "zr-desire-tables.txt";
    std::ofstream(file, std::ios::binary) << one << "END OF TABLES\n";
    ASSERT_TRUE(LoadDesireTables(f.win, file.string()));
    EXPECT_EQ(DesireLoadStatus(f.win), "Table loaded.");
    const std::vector<float> loaded = f.win.DesireTables.at(0).DesireLines;
    // Name positions in the messages count from 0 (Nowhere is row 2 after Alpha and Beta), while
    // number positions count from 1. Markers match only in capitals, so "end of tables" is an
    // unknown name. 1e39 overflows a float and is refused.
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const TExpected<void> r = LoadDesireTables(f.win, file.string());
        ASSERT_FALSE(r) << c.text;
        EXPECT_EQ(r.error().text, c.message) << c.text;
        // Every failure keeps the one table loaded earlier, values unchanged.
        ASSERT_EQ(f.win.DesireTables.size(), 1u) << c.text;
        EXPECT_EQ(f.win.DesireTables[0].DesireLines, loaded);
    }
    // A missing file fails as well.
    EXPECT_FALSE(LoadDesireTables(f.win, (file.string() + ".none")));
    std::filesystem::remove(file);

    // A few names and empty rows may not ask for more cells than the limit.
    std::string huge;
    for (int i = 0; i < 9000; ++i)
        huge += "Alpha\n";
    // "Alpha\n" is six characters, so the substring is 8000 destination names against 9000
    // origins. The limit is checked on rows times columns before any number is read.
    huge += "END OF ROWS\n" + huge.substr(0, 6 * 8000) + "END OF COLUMNS\n";
    const auto big = f.Read(huge);
    ASSERT_FALSE(big);
    EXPECT_EQ(big.error().text, "Memory limits exceeded. Table is 1");

    // Replacing the network drops the tables that point into it.
    f.win.InitNetwork();
    // The tables hold node pointers, so InitNetwork empties them and the status falls back to "No
    // table.".
    EXPECT_TRUE(f.win.DesireTables.empty());
    EXPECT_EQ(DesireLoadStatus(f.win), "No table.");
}

TEST(DesireTables, LinesTakeWidthAndColourFromTheCriterion) {
    DesireFixture f;
    // Alpha→Beta is 3, Alpha→Gamma is 99, Beta→Beta is 0 and Beta→Gamma is 5.
    auto r = f.Read("Alpha\nBeta\nEND OF ROWS\nBeta\nGamma*\nEND OF COLUMNS\n3,99\n0,5\nEND OF TABLES\n");
    ASSERT_TRUE(r);
    f.win.DesireTables = std::move(*r);
    // The colour from the node numbers, which lie close together here.
    f.win.Settings.wd.desirecriterion = "A1:A3-A2+2";
    // The colour criterion uses node numbers, so the test first checks that they lie close
    // together.
    ASSERT_LE(std::abs(f.gamma->snumb - f.alpha->snumb), 10);

    auto desireLines = [&](int placement, bool show = true) {
        f.win.Settings.DesirePlacement = placement;
        f.win.Settings.ShowDesireLines = show;
        RecordingCanvas canvas{{2000, 2000}};
        TPaintSession session;
        // Node shapes are set to nodraw so that the two line entries expected below are the desire
        // lines only.
        f.win.Settings.wd.GlobalShape = nodraw;
        PaintNetwork(canvas, f.win, {-5000, -5000, 5000, 5000}, false, false, 0, 0, 1.0, session);
        return canvas.Entries("line ");
    };
    // Alpha to Beta (3) and Beta to Gamma (5) are drawn; 99 and 0 find no interval.
    const std::vector<std::string> centred = desireLines(0);
    // Lines are recorded in table order, each with its value as the width.
    ASSERT_EQ(centred.size(), 2u);
    EXPECT_EQ(centred[0].substr(0, 21), "line 100,100 300,100 ");
    EXPECT_NE(centred[0].find(" 3 solid"), std::string::npos) << centred[0];
    EXPECT_EQ(centred[1].substr(0, 21), "line 300,100 100,300 ");
    EXPECT_NE(centred[1].find(" 5 solid"), std::string::npos) << centred[1];
    // East is the direction from Alpha to Beta: its right side lies south, y growing
    // downwards; half of width 3 rounds to 2.
    EXPECT_EQ(desireLines(1)[0].substr(0, 21), "line 100,102 300,102 ");
    // Placement 2 shifts to the other side, so y drops by the same 2 to 98.
    EXPECT_EQ(desireLines(2)[0].substr(0, 19), "line 100,98 300,98 ");
    // With ShowDesireLines off nothing is drawn, whatever the placement.
    EXPECT_TRUE(desireLines(0, false).empty());
}

} // namespace
} // namespace zr
