#include "files/NetworkFile.h"
#include "files/TextFile.h"
#include "model/ModelWindow.h"
#include "model/NetworkDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace zr {
namespace {

std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("zr-") + name + "-" + std::to_string(::getpid())))
        .string();
}

// Text of several read pieces: numbers, words, CR LF and LF line ends, lone CRs, runs of
// blank lines and of blanks, and one line longer than a piece, so that tokens, line
// ends and lines fall across the places where the file is read on.
std::string MixedText(std::mt19937& rng) {
    std::string text;
    std::uniform_int_distribution<int> kind(0, 9);
    while (text.size() < (std::size_t{7} << 19)) {
        switch (kind(rng)) {
        case 0: text += std::to_string(static_cast<std::int32_t>(rng())) + " "; break;
        case 1: text += std::to_string(static_cast<double>(rng()) / 977.0) + "\t"; break;
        case 2: text += "\r\n"; break;
        case 3: text += "\n"; break;
        case 4: text += "word\r"; break;
        case 5: text += std::string(rng() % 40, ' '); break;
        case 6: text += std::string(rng() % 300, '\n'); break;
        case 7: text += "TRUE FALSE x1A\x1A"; break;
        case 8: text += std::to_string(rng() % 100000) + "\r\n"; break;
        default:
            if (rng() % 400 == 0) text += std::string((std::size_t{3} << 19) + rng() % 1000, 'L') + "\r\n";
            else text += "END OF APPLICATION";
        }
    }
    return text + "\r\n \r\n\x1A";
}

// Reading a file as it goes on gives exactly what reading its whole text does: every
// value, view, line, position, line number and end flag, whatever the operations.
TEST(TextReaderTest, ReadingAFileInPiecesGivesWhatItsWholeTextGives) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        const std::string text = MixedText(rng);
        const std::string path = TempPath("pieces");
        std::ofstream(path, std::ios::binary) << text;
        auto file = TTextReader::FromFile(path);
        ASSERT_TRUE(file);
        TTextReader memory(text);
        EXPECT_EQ(file->Size(), memory.Size());
        std::uniform_int_distribution<int> op(0, 12);
        for (int step = 0; !memory.AtEnd() || !file->AtEnd(); ++step) {
            ASSERT_LT(step, 5'000'000);
            switch (op(rng)) {
            case 0: ASSERT_EQ(file->ReadInteger(), memory.ReadInteger()); break;
            case 1: ASSERT_EQ(file->ReadReal(), memory.ReadReal()); break;
            case 2: {
                const std::size_t n = rng() % 40;
                ASSERT_EQ(file->ReadCharsView(n), memory.ReadCharsView(n));
                break;
            }
            case 3: ASSERT_EQ(file->ReadChar(), memory.ReadChar()); break;
            case 4: ASSERT_EQ(file->ReadLine(), memory.ReadLine()); break;
            case 5: ASSERT_EQ(file->ReadLine(7), memory.ReadLine(7)); break;
            case 6: file->SkipLine(), memory.SkipLine(); break;
            case 7: file->SkipBlanks(), memory.SkipBlanks(); break;
            case 8: ASSERT_EQ(file->AtEndOfLine(), memory.AtEndOfLine()); break;
            case 9:
                if (rng() % 50 == 0) {
                    ASSERT_EQ(file->OnlyBlanksLeft(), memory.OnlyBlanksLeft());
                }
                break;
            case 10: ASSERT_EQ(file->ReadChars(3), memory.ReadChars(3)); break;
            default: ASSERT_EQ(file->ReadBool(), memory.ReadBool()); break;
            }
            ASSERT_EQ(file->Position(), memory.Position()) << "step " << step;
            ASSERT_EQ(file->EndSeen(), memory.EndSeen());
            ASSERT_EQ(file->Failed(), memory.Failed());
            if (step % 997 == 0) {
                ASSERT_EQ(file->LineNumber(), memory.LineNumber());
            }
        }
        EXPECT_EQ(file->LineNumber(), memory.LineNumber());
        EXPECT_FALSE(file->ReadError());
        std::remove(path.c_str());
    }
}

// Integers: what the token holds, read whole, within 32 bits; anything else is an error
// that still moves past the token. Each case is followed by enough text that the
// character behind the token is held.
TEST(TextReaderTest, IntegersAndWhatIsNoInteger) {
    const std::string tail = " 7" + std::string(40, ' ');
    const struct {
        const char* token;
        std::int32_t value;
        bool failed;
    } cases[] = {
        {"0", 0, false},          {"-0", 0, false},         {"+5", 5, false},
        {"007", 7, false},        {"2147483647", 2147483647, false},
        {"-2147483648", -2147483647 - 1, false},            {"2147483648", 0, true},
        {"-2147483649", 0, true}, {"123456789012345678", 0, true},
        {"0000000000000000000000000000042", 42, false},     {"000000000000000000000000000000042", 0, true},
        {"12a", 0, true},         {"+-1", 0, true},         {"-", 0, true},
        {"+", 0, true},           {"1.5", 0, true},         {"0x10", 0, true},
    };
    for (const auto& c : cases) {
        for (const char* end : {" ", "\t", "\r\n", "\n"}) {
            TTextReader r(std::string(c.token) + end + tail);
            EXPECT_EQ(r.ReadInteger(), c.value) << c.token;
            EXPECT_EQ(r.Failed(), c.failed) << c.token;
            EXPECT_EQ(r.Position(), std::string(c.token).size()) << c.token;
            // An error stays: what follows reads as 0.
            EXPECT_EQ(r.ReadInteger(), c.failed ? 0 : 7) << c.token;
        }
    }
}

// A path that opens but cannot be read (a folder) is a read error, not an empty network.
TEST(TextReaderTest, AFileThatCannotBeReadToItsEndIsAReadError) {
    const std::string folder = TempPath("folder");
    std::filesystem::create_directories(folder);
    auto reader = TTextReader::FromFile(folder);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->AtEnd());
    EXPECT_TRUE(reader->ReadError());

    TNetworkDocument doc;
    TModelWindow view;
    TWindowSettings settings;
    const TReadResult r = ReadNetworkFile(folder, doc, view, settings, TReadOptions{});
    EXPECT_EQ(r.status, fsReadError);
    EXPECT_NE(r.detail.find("cannot read"), std::string::npos) << r.detail;
    std::filesystem::remove(folder);
}

} // namespace
} // namespace zr
