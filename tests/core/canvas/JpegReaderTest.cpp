/*
 * Checks that DecodeJpeg turns a four-colour 32 by 16 fixture into a bitmap with the right size
 * and quarter colours. It also checks that the decoder returns an empty result for truncated,
 * random, two-byte, oversized and empty inputs.
 */
#include "canvas/JpegReader.h"

#include "canvas/BmpReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace zr;

namespace {

// Reads the fixture, up to 1 MiB. If that fails, it flags the test and returns an empty vector,
// which the callers' own checks then reject.
std::vector<std::uint8_t> Fixture() {
    auto bytes = ReadWholeFile(ZR_TEST_DATA_DIR "/canvas/quarters.jpg", 1 << 20);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

// Two colours count as near when red, green and blue each differ by less than 40, which leaves
// room for JPEG's lossy colours.
bool Near(Colour a, Colour b) {
    return std::abs(RedOf(a) - RedOf(b)) < 40 && std::abs(GreenOf(a) - GreenOf(b)) < 40 &&
           std::abs(BlueOf(a) - BlueOf(b)) < 40;
}

} // namespace

TEST(JpegReader, DecodesIntoRgb) {
    // 32 x 16: red, green / blue, white quarters.
    const auto bitmap = DecodeJpeg(Fixture());
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->Width(), 32);
    ASSERT_EQ(bitmap->Height(), 16);
    // Each sample lies well inside its quarter (x 4 or 27 of 32, y 3 or 12 of 16), away from the
    // borders where compression blurs the colours.
    EXPECT_TRUE(Near(bitmap->Pixel(4, 3), 0x0000FF));
    EXPECT_TRUE(Near(bitmap->Pixel(27, 3), 0x00FF00));
    EXPECT_TRUE(Near(bitmap->Pixel(4, 12), 0xFF0000));
    EXPECT_TRUE(Near(bitmap->Pixel(27, 12), 0xFFFFFF));
}

TEST(JpegReader, RefusesDamagedPictures) {
    const auto good = Fixture();
    ASSERT_GT(good.size(), 100u);
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2));
    std::vector<std::uint8_t> noise(200);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::uint8_t(i * 37 + 11);
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 2);
    // A start-of-frame claiming 65000 x 65000 pixels, far beyond the data.
    std::vector<std::uint8_t> huge = good;
    for (std::size_t i = 0; i + 9 < huge.size(); ++i) {
        if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
            // In a start-of-frame segment, the two bytes at i + 5 hold the height and the two at i
            // + 7 hold the width. The i + 9 bound keeps index i + 8 in range.
            huge[i + 5] = huge[i + 7] = 0xFD;
            huge[i + 6] = huge[i + 8] = 0xE8;
            break;
        }
    }
    for (const auto& bytes : {cut, noise, headerOnly, huge, std::vector<std::uint8_t>{}})
        EXPECT_FALSE(DecodeJpeg(bytes));
}
