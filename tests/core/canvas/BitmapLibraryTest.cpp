/*
 * Writes numbered BMP files into a temporary folder and checks that TBitmapLibrary::Load keeps
 * only the usable ones in the right slots, then loads the shipped bitmap folder. The file-name
 * prefix picks the kind and the number after it the slot: here ZUVUzer files land in Node, RIDOdir
 * in Fill and DOVOriz in Link.
 */
#include "canvas/BitmapLibrary.h"

#include "canvas/BmpReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zr;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An 8-bit palette BMP of one white pixel.
std::vector<std::uint8_t> PaletteBmp() {
    return {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 58, 0, 0,   0,   40,  0, 0, 0, 1, 0, 0,
            0,   1,   0,  0, 0, 1, 0, 8, 0, 0, 0,  0, 0,   4,   0,   0, 0, 0, 0, 0, 0,
            0,   0,   0,  0, 1, 0, 0, 0, 0, 0, 0,  0, 255, 255, 255, 0, 0, 0, 0, 0};
}

} // namespace

TEST(BitmapLibrary, LoadsNumberedFilesAndLeavesGaps) {
    const fs::path folder = fs::temp_directory_path() / "zr-bitmap-library-test";
    // Cleared first so that files left by an earlier run cannot change the loaded count.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const TBitmap square(4, 6, 0x123456);
    Write(folder / "ZUVUzer1.bmp", WriteBmp(square));
    Write(folder / "ZUVUzer240.bmp", PaletteBmp());
    Write(folder / "ZUVUzer241.bmp", WriteBmp(square)); // beyond the numbers read
    Write(folder / "RIDOdir3.bmp", WriteBmp(square));
    Write(folder / "DOVOriz2.bmp", PaletteBmp()); // textures must be 24-bit
    Write(folder / "DOVOriz5.bmp", WriteBmp(square));
    Write(folder / "DOVOriz6.bmp", {'B', 'M', 1, 2, 3}); // damaged

    TBitmapLibrary library;
    library.Set(TBitmapLibrary::Kind::Node, 7, square); // replaced by loading
    // Four files count: node 1, node 240, fill 3 and link 5. Number 241 is out of range, the
    // palette link is refused and the damaged one is skipped. Node 7, set before loading, is gone
    // afterwards.
    EXPECT_EQ(library.Load(folder), 4);
    ASSERT_TRUE(library.Node(1));
    EXPECT_EQ(*library.Node(1), square);
    ASSERT_TRUE(library.Node(240));
    EXPECT_EQ(library.Node(240)->Pixel(0, 0), 0xFFFFFFu);
    EXPECT_TRUE(library.Fill(3));
    EXPECT_TRUE(library.Link(5));
    for (const TBitmap* missing : {library.Node(0), library.Node(2), library.Node(7), library.Node(241),
                                   library.Node(-1), library.Link(2), library.Link(6), library.Fill(1)})
        EXPECT_EQ(missing, nullptr);
    fs::remove_all(folder);
}

TEST(BitmapLibrary, ShippedSetLoadsInEveryKind) {
    TBitmapLibrary library;
    EXPECT_GT(library.Load(ZR_TEST_DATA_DIR "/../../data/bitmaps"), 0);
    for (auto kind : {TBitmapLibrary::Kind::Node, TBitmapLibrary::Kind::Fill, TBitmapLibrary::Kind::Link}) {
        // Slot 1 must be filled in each of the three kinds.
        const TBitmap* first = library.Get(kind, 1);
        ASSERT_TRUE(first) << TBitmapLibrary::FileName(kind, 1);
        // Drawn on white, which transparent drawing leaves out.
        if (kind != TBitmapLibrary::Kind::Fill) {
            EXPECT_EQ(first->TransparentColour(), 0xFFFFFFu);
        }
    }
    // The kind's prefix and the slot number are joined without padding.
    EXPECT_EQ(TBitmapLibrary::FileName(TBitmapLibrary::Kind::Fill, 12), "RIDOdir12.bmp");
}
