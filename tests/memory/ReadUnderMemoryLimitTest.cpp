// Reading a network when memory runs out part-way: the read ends with error 30 and
// keeps a sound network of what it had read, whichever allocation fails.
#include "MemoryLimit.h"

#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace zr {
namespace {

using testing::MemoryLimit;

const std::string kSample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";

std::string SampleText() {
    std::ifstream in(kSample, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Counts {
    std::int32_t points = 0, links = 0;
};

Counts CountsOf(const THashTable& hash) {
    Counts c;
    hash.ForEachPoint([&](const THashEntry&, const TNetworkPoint& p) {
        ++c.points;
        if (const TNode* n = p.AsNode())
            for (const TLink* l : n->LinkList)
                c.links += l->IsAEnd ? 1 : 0;
    });
    return c;
}

// Opens the sample with the allocations after the first `allowed` failing. Small
// cells make the read re-cell the table as it goes, so that runs out of memory too.
struct LimitedRead {
    TReadResult result;
    std::size_t allocations = 0;
};
LimitedRead ReadSampleWithin(TSketchPadWindow& window, const std::string& text, std::size_t allowed,
                             bool append = false) {
    TReadOptions options;
    options.append = append;
    window.Document().Hash.MaxPointsPerCell = 3;
    std::string copy = text;
    LimitedRead read;
    {
        MemoryLimit limit(allowed);
        read.result = ReadNetworkText(std::move(copy), window.Document(), window, window.Settings, options);
        read.allocations = limit.Allocations();
    }
    return read;
}

TEST(ReadUnderMemoryLimit, EveryFailingAllocationGivesError30AndASoundPartialNetwork) {
    const std::string text = SampleText();
    std::size_t total = 0;
    Counts full;
    {
        TSketchPadWindow window;
        const LimitedRead read = ReadSampleWithin(window, text, SIZE_MAX);
        ASSERT_EQ(read.result.status, fsOk) << read.result.detail;
        total = read.allocations;
        full = CountsOf(window.Document().Hash);
    }
    ASSERT_GT(total, 100u);
    ASSERT_GT(full.links, 0);
    Counts before;
    for (std::size_t allowed = 0; allowed < total; ++allowed) {
        TSketchPadWindow window;
        const LimitedRead read = ReadSampleWithin(window, text, allowed);
        ASSERT_EQ(read.result.status, fsMemory) << "allowed " << allowed;
        EXPECT_EQ(read.result.detail, "out of memory");
        const THashTable& hash = window.Document().Hash;
        const auto problems = CheckNetwork(window.Document());
        ASSERT_TRUE(problems.empty()) << "allowed " << allowed << ": " << problems.front();
        // What was read stays: more memory never gives less of the network.
        const Counts now = CountsOf(hash);
        EXPECT_GE(now.points, before.points) << "allowed " << allowed;
        EXPECT_GE(now.links, before.links) << "allowed " << allowed;
        before = now;
        std::int32_t maxSerial = 0;
        hash.ForEachNode(
            [&](const THashEntry&, const TNode& n) { maxSerial = std::max(maxSerial, n.snumb); });
        EXPECT_GE(window.Counts().NumberOfNodes, maxSerial) << "a new node would take a serial in use";
    }
    EXPECT_EQ(before.points, full.points) << "the last failure comes after every element";
    EXPECT_EQ(before.links, full.links);
}

// The window layer opens what could be read as an untitled network, so that saving
// cannot replace the file with part of it.
TEST(ReadUnderMemoryLimit, WindowKeepsThePartialNetworkUntitled) {
    std::size_t total = 0;
    {
        TSketchPadWindow window;
        MemoryLimit none;
        (void)window.OpenFile(kSample, TReadOptions());
        total = none.Allocations();
    }
    TSketchPadWindow window;
    TReadResult r;
    {
        MemoryLimit limit(total * 3 / 4);
        r = window.OpenFile(kSample, TReadOptions());
    }
    ASSERT_EQ(r.status, fsMemory);
    EXPECT_EQ(window.File.CurrentName, kUntitledName);
    EXPECT_GT(CountsOf(window.Document().Hash).points, 0);
    EXPECT_TRUE(CheckNetwork(window.Document()).empty());
}

// Appending runs out of memory anywhere: the window's network stays sound, and an
// error of the staging read leaves it as it was.
TEST(ReadUnderMemoryLimit, AppendKeepsTheWindowsNetworkSound) {
    const std::string text = SampleText();
    std::size_t total = 0;
    {
        TSketchPadWindow window;
        ASSERT_EQ(ReadSampleWithin(window, text, SIZE_MAX).result.status, fsOk);
        total = ReadSampleWithin(window, text, SIZE_MAX, true).allocations;
    }
    for (std::size_t allowed = 0; allowed < total; allowed += 7) {
        TSketchPadWindow window;
        ASSERT_EQ(ReadSampleWithin(window, text, SIZE_MAX).result.status, fsOk);
        const Counts own = CountsOf(window.Document().Hash);
        const LimitedRead read = ReadSampleWithin(window, text, allowed, true);
        ASSERT_EQ(read.result.status, fsMemory) << "allowed " << allowed;
        const auto problems = CheckNetwork(window.Document());
        ASSERT_TRUE(problems.empty()) << "allowed " << allowed << ": " << problems.front();
        EXPECT_GE(CountsOf(window.Document().Hash).points, own.points);
    }
}

} // namespace
} // namespace zr
