/*
 * Builds BMP files byte by byte from a BmpSpec and checks that ReadBmp decodes each supported
 * pixel format, refuses damaged or unsupported files, and reads back what WriteBmp writes. Build
 * lays out the 14-byte file header, the info header, the optional masks and palette, then the
 * given rows, so each case states only what differs from the defaults.
 */
#include "canvas/BmpReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace zr;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends little-endian, the byte order of BMP fields; Put32(b, 0x11223344) appends 44, 33, 22, 11
// through two Put16 calls.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct BmpSpec {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t bpp = 24;
    std::uint32_t compression = 0;
    std::vector<std::uint32_t> masks;   // written after a 40-byte header
    std::vector<std::uint32_t> palette; // 0x00RRGGBB entries
    Bytes rows;                         // already padded, in file order
};

Bytes Build(const BmpSpec& s) {
    Bytes info;
    Put32(info, s.headerSize);
    // The 12-byte core header holds only 16-bit width and height, plane count and bit depth.
    if (s.headerSize == 12) {
        Put16(info, std::uint32_t(s.width));
        Put16(info, std::uint32_t(s.height));
        Put16(info, 1);
        Put16(info, s.bpp);
    } else {
        Put32(info, std::uint32_t(s.width));
        Put32(info, std::uint32_t(s.height));
        Put16(info, 1);
        Put16(info, s.bpp);
        Put32(info, s.compression);
        // The image size is taken from the row bytes and the colour count from the palette length.
        Put32(info, std::uint32_t(s.rows.size()));
        Put32(info, 0);
        Put32(info, 0);
        Put32(info, std::uint32_t(s.palette.size()));
        Put32(info, 0);
        // Headers declared longer than 40 bytes are zero-padded. A smaller declared size such as
        // 20 still leaves the 40 bytes written, and the unknown-size case expects the reader to
        // refuse that.
        while (info.size() < s.headerSize)
            info.push_back(0);
        for (std::uint32_t m : s.masks)
            Put32(info, m);
    }
    for (std::uint32_t c : s.palette) {
        info.push_back(std::uint8_t(c));
        info.push_back(std::uint8_t(c >> 8));
        info.push_back(std::uint8_t(c >> 16));
        // Core-header palettes use 3-byte entries, the others 4 bytes with a zero fourth byte.
        if (s.headerSize != 12) info.push_back(0);
    }
    Bytes file = {'B', 'M'};
    // File size and pixel offset both count the 14-byte file header; for the default spec with 16
    // row bytes they are 70 and 54.
    Put32(file, std::uint32_t(14 + info.size() + s.rows.size()));
    Put32(file, 0);
    Put32(file, std::uint32_t(14 + info.size()));
    file.insert(file.end(), info.begin(), info.end());
    file.insert(file.end(), s.rows.begin(), s.rows.end());
    return file;
}

// Expected pixels of a 2 x 2 picture, rows from the top.
struct Case {
    std::string name;
    BmpSpec layout;
    Colour topLeft, topRight, bottomLeft, bottomRight;
};

} // namespace

TEST(BmpReader, ReadsEveryPixelFormat) {
    constexpr Colour red = 0x0000FF, green = 0x00FF00, blue = 0xFF0000, white = 0xFFFFFF;
    // A 24-bit row of two pixels takes 6 bytes padded to 8, so two rows make the 16 bytes given.
    const std::vector<Case> cases = {
        // Rows bottom first; blue-green-red bytes, rows padded to 4 bytes.
        {"24-bit",
         {40, 2, 2, 24, 0, {}, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         blue,
         white,
         red,
         green},
        {"24-bit top-down",
         {40, 2, -2, 24, 0, {}, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}},
         red,
         green,
         blue,
         white},
        {"8-bit palette",
         {40, 2, 2, 8, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 0, 0, 2, 0, 0, 0}},
         blue,
         red,
         red,
         green},
        {"4-bit palette",
         {40, 2, 2, 4, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {0x01, 0, 0, 0, 0x20, 0, 0, 0}},
         blue,
         red,
         red,
         green},
        {"1-bit palette",
         {40, 2, 2, 1, 0, {}, {0x000000, 0xFFFFFF}, {0x40, 0, 0, 0, 0x80, 0, 0, 0}},
         white,
         0x000000,
         0x000000,
         white},
        {"16-bit 5-5-5",
         {40, 2, 2, 16, 0, {}, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}},
         blue,
         white,
         red,
         green},
        {"32-bit masks",
         {40,
          2,
          2,
          32,
          3,
          {0x0000FF00, 0x00FF0000, 0xFF000000},
          {},
          {0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF}},
         blue,
         white,
         red,
         green},
        {"old 12-byte header",
         {12, 2, 2, 8, 0, {}, {0xFF0000, 0x00FF00, 0x0000FF}, {0, 1, 0, 0, 2, 0, 0, 0}},
         blue,
         red,
         red,
         green},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = ReadBmp(Build(c.layout));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitsPerPixel, c.layout.bpp);
        ASSERT_EQ(image->bitmap.Width(), 2);
        ASSERT_EQ(image->bitmap.Height(), 2);
        EXPECT_EQ(image->bitmap.Pixel(0, 0), c.topLeft);
        EXPECT_EQ(image->bitmap.Pixel(1, 0), c.topRight);
        EXPECT_EQ(image->bitmap.Pixel(0, 1), c.bottomLeft);
        EXPECT_EQ(image->bitmap.Pixel(1, 1), c.bottomRight);
        // The transparent colour is expected to be the picture's bottom-left pixel, also for the
        // top-down file, whose first stored row is the top one.
        EXPECT_EQ(image->bitmap.TransparentColour(), c.bottomLeft);
    }
}

TEST(BmpReader, RefusesDamagedFiles) {
    // A valid baseline shows that each refusal below comes from its single change.
    const BmpSpec good{40, 2, 2, 24, 0, {}, {}, Bytes(16, 0x80)};
    ASSERT_TRUE(ReadBmp(Build(good)));

    auto with = [&](auto change) {
        BmpSpec s = good;
        change(s);
        return Build(s);
    };
    Bytes badMagic = Build(good);
    badMagic[0] = 'X';
    Bytes shortRows = Build(good);
    shortRows.pop_back();
    Bytes offsetPastEnd = Build(good);
    // Bytes 10 and 11 are the low half of the pixel offset; setting both to 0xFF makes it 65535,
    // far past the 70-byte file.
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    Bytes truncatedHeader = Build(good);
    // 30 bytes end inside the 40-byte info header, which starts at byte 14.
    truncatedHeader.resize(30);

    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"wrong magic", badMagic},
        {"rows cut short", shortRows},
        {"pixel offset past the end", offsetPastEnd},
        {"header cut short", truncatedHeader},
        {"empty", {}},
        {"zero width", with([](BmpSpec& s) { s.width = 0; })},
        {"negative width", with([](BmpSpec& s) { s.width = -2; })},
        {"huge size without data", with([](BmpSpec& s) { s.width = s.height = 60000; })},
        {"run-length compression", with([](BmpSpec& s) { s.compression = 1; })},
        {"unknown bit depth", with([](BmpSpec& s) { s.bpp = 7; })},
        {"unknown header size", with([](BmpSpec& s) { s.headerSize = 20; })},
        {"palette missing", with([](BmpSpec& s) {
             // A 2 x 2 picture at 8 bits needs rows of 2 bytes padded to 4 and a palette, which
             // this one lacks.
             s.bpp = 8;
             s.rows.resize(8);
         })},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadBmp(bytes));
    }
}

TEST(BmpReader, WrittenFilesReadBackWithOddWidths) {
    // Widths 1, 2, 3 and 5 give 3, 6, 9 and 15 row bytes, which need 1, 2, 3 and 1 bytes of
    // padding, so every nonzero padding is exercised.
    for (int width : {1, 2, 3, 5}) {
        TBitmap bitmap(width, 3, 0xFFFFFF);
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, x % 3, MakeColour(std::uint8_t(x * 40), 7, 200));
        const auto image = ReadBmp(WriteBmp(bitmap));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->bitsPerPixel, 24);
        EXPECT_EQ(image->bitmap, bitmap) << width;
    }
}
