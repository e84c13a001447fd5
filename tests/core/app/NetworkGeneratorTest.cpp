/*
 * Checks GenerateNetwork, whose first option is the number of links (3000 links are counted below)
 * and whose second is a seed. The same seed gives byte-identical text, and a different seed gives
 * different text. The result passes CheckNetwork, has some zone polygons, and bends between a
 * tenth and three tenths of its links. Its text reads back with no illegal links.
 */
#include "app/NetworkGenerator.h"
#include "model/CheckNetwork.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(NetworkGeneratorTest, SameSeedSameNetworkAndSound) {
    TSketchPadWindow a, b, c;
    ASSERT_TRUE(GenerateNetwork(a, {3000, 5}));
    ASSERT_TRUE(GenerateNetwork(b, {3000, 5}));
    ASSERT_TRUE(GenerateNetwork(c, {3000, 6}));
    const std::string ta = NetworkText(a.Document(), a, a.Settings, nullptr, 9);
    EXPECT_EQ(ta, NetworkText(b.Document(), b, b.Settings, nullptr, 9));
    EXPECT_NE(ta, NetworkText(c.Document(), c, c.Settings, nullptr, 9));
    EXPECT_EQ(CheckNetwork(a.Document()), std::vector<std::string>{});

    std::int64_t links = 0, bent = 0, zones = 0;
    a.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        zones += n.PolygonCount() > 0 ? 1 : 0;
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd) {
                ++links;
                bent += l->LinkData->ShapePoints.Count() > 0 ? 1 : 0;
            }
    });
    EXPECT_EQ(links, 3000);
    EXPECT_GT(zones, 0);
    // For 3000 links the bent count must lie strictly between 300 and 900.
    EXPECT_GT(bent, 3000 / 10); // about a fifth bend
    EXPECT_LT(bent, 3000 * 3 / 10);

    // What it writes reads back whole.
    TSketchPadWindow read;
    TReadOptions o;
    o.load = [](bool, int, const std::string&) { return true; };
    const TReadResult r = ReadNetworkText(ta, read.Document(), read, read.Settings, o);
    EXPECT_EQ(r.status, fsOk);
    EXPECT_FALSE(r.HasIllegalLinks());
    // A request for zero links returns false.
    EXPECT_FALSE(GenerateNetwork(read, {0, 1}));
}

} // namespace
} // namespace zr
