// Malformed network files: each is refused with a read error, read with its bad
// values clamped, or stopped at the memory limits; never a crash, a hang or a huge
// allocation. ZR_WRITE_CORPUS=1 also writes every case into the fuzz seed corpus.
#include "SampleNetwork.h"
#include "files/NetworkFile.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zr {
namespace {

// Every read in this file goes through the shared test options, so the outcome of each case
// depends only on the text it feeds in.
TReadOptions Options() {
    return testing::FileTestOptions();
}

// Ends each line with CR LF, the line ending the written files use here; for example {"a", "b"}
// gives "a\r\nb\r\n".
std::string Lines(std::initializer_list<std::string> lines) {
    std::string s;
    for (const std::string& l : lines)
        s += l + "\r\n";
    return s;
}

// The shared small file front. Hand-built cases append element records after it, so they all start
// from the same valid header and schema.
std::string Front() {
    return testing::SmallFront();
}

// Writes the sample network as version v text, passing the window's polygon-search node as the
// writer expects. Cases can then damage a real file of that version rather than a hand-built one.
std::string SampleText(int v) {
    TSketchPadWindow w;
    testing::BuildSampleNetwork(w);
    return NetworkText(w.Document(), w, w.Settings, w.PolygonSearchNode, v);
}

// Replaces only the first match. When the anchor is not found, it records a failure and returns
// the text unchanged, so a case whose anchor has left the sample fails loudly instead of quietly
// testing an intact file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One malformed input. The name is used in failure messages, as the lookup key in ClampedValues
// and in the corpus file name. The status is the read status the case must produce.
struct Case {
    std::string name;
    std::string text;
    int status;
};

// Two all-zero lines that close the node list and then the link list. Cases that only add node
// records append it so the element part still ends where the reader expects.
const std::string kEnd = Lines({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0"});

// Builds every malformed input with its expected status. Both tests below call it, so a case
// renamed here must also be renamed where ClampedValues looks it up.
std::vector<Case> Cases() {
    const std::string front = Front();
    const std::string sample = SampleText(9);
    std::string junk;
    // The junk comes from a fixed arithmetic sequence, so it is the same 4096 bytes on every run
    // and a failure can be repeated.
    for (int i = 0; i < 4096; ++i)
        junk.push_back(static_cast<char>((i * 7919 + 13) % 256));
    // Cases marked fsOk are ones the reader must accept after clamping: out-of-range codes, NaN or
    // infinite values, an overlong label and trailing end-of-file marks. The rest must be refused
    // outright.
    return {
        {"bad header", Replaced(sample, "ZOZ 1.09", "ZOZ 1.10"), fsReadError},
        {"header only", "ZOZ 1.09\r\n", fsReadError},
        {"binary junk", junk, fsReadError},
        {"binary junk after the header", "ZOZ 1.07\r\n" + junk, fsReadError},
        {"NUL bytes in a schema line", Replaced(sample, "Zone      ", std::string("Zo\0e      ", 10)), fsOk},
        {"attribute count above 100", Replaced(sample, "ZN         3 4 12", "ZN         3 4 101"),
         fsReadError},
        {"worksheet of 11 rows", Replaced(sample, "DENS       2 R 0 A1/M", "DENS       11 R 0 A1/M"),
         fsReadError},
        {"coverage names beyond the file",
         Replaced(sample, "\r\n1\r\nZone 1\r\n", "\r\n2147483647\r\nZone 1\r\n"), fsReadError},
        {"path names beyond the file", Replaced(sample, "\r\n7 2\r\nWest", "\r\n7 2147483647\r\nWest"),
         fsReadError},
        {"NaN as a clip margin",
         Replaced(sample, " 5.00000000000000E-0001  8.00000000000000E+0000", "nan  8.00000000000000E+0000"),
         fsReadError},
        {"label position out of range", Replaced(sample, "\r\n2 103 ", "\r\n99 103 "), fsOk},
        {"out-of-range codes in records",
         front + Lines({"1 10 10 99 1 50 0 0 0 0", "type 50 layer 99"}) +
             Lines({"0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0", "", "0 0 0 0 0 0 0",
                    "1 10 10 99 99 500 -7 1 99 0 1 70000 -70000 999 1", "notes",
                    "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"}),
         fsOk},
        {"coordinates outside the plane", front + Lines({"1 512001 0 1 1 1 0 0 0 0", "x"}) + kEnd,
         fsReadError},
        {"shape point outside the plane",
         front +
             Lines({"1 0 0 1 1 2 0 0 0 0", "A", "1 9 0 1 2 2 0 0 0 0", "B", "0 0 0 0 0 0 0 0 0 0",
                    "1 0 0 9 0 1 1 2 0 1", "L", "-600000 0"}) +
             Lines({"0 0 0 0 0 0 0 0 0 0"}),
         fsReadError},
        {"lying value count", front + Lines({"1 10 10 1 1 1 101 0 0 0", "x"}) + kEnd, fsReadError},
        {"lying shape-point count",
         front + Lines({"1 0 0 1 1 2 0 0 0 0", "A", "1 9 0 1 2 2 0 0 0 0", "B", "0 0 0 0 0 0 0 0 0 0",
                        "1 0 0 9 0 1 1 2 0 2147483647", "L", "1 1"}),
         fsReadError},
        {"lying polygon vertex count",
         front +
             Lines({"1 0 0 1 1 2 0 0 0 0", "A", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0 0", "0 0 0 0", "",
                    "0 0 0 0 0 0 0", "1 0 0 0 0 0 0 0 0 2147483647 0 0 0 0 0", "1 0 0 0 0 0 0 0 0 0"}),
         fsReadError},
        {"overlong integer", front + Lines({"1 " + std::string(40, '7') + " 10 1 1 1 0 0 0 0", "x"}) + kEnd,
         fsReadError},
        {"overlong real value", front + Lines({"1 10 10 1 1 1 1 0 0 0", "x", std::string(100, '9')}) + kEnd,
         fsOk},
        {"overlong label", front + Lines({"1 10 10 1 1 2 0 0 0 0", std::string(100000, 'L')}) + kEnd, fsOk},
        {"NaN as an integer", front + Lines({"1 nan 10 1 1 1 0 0 0 0", "x"}) + kEnd, fsReadError},
        {"NaN as a value", front + Lines({"1 10 10 1 1 1 1 0 0 0", "x", "nan"}) + kEnd, fsOk},
        {"infinity as a value", front + Lines({"1 10 10 1 1 1 1 0 0 0", "x", "1e999"}) + kEnd, fsOk},
        {"record mark of an old version in a new file",
         front + Lines({" TRUE 10 10 1 1 1 0 0 0 0", "x"}) + kEnd, fsReadError},
        {"node serial beyond the largest a network takes",
         front + Lines({"1 10 10 1 2147483647 1 0 0 0 0", "x"}) + kEnd, fsReadError},
        {"label code at the top of 32 bits before version 6",
         Replaced(SampleText(5), "\r\n2 103 0 0 ", "\r\n2 103 2147483647 0 "), fsOk},
        {"DOS end-of-file mark after the last record", sample + "\x1A", fsOk},
        {"blank lines and an end-of-file mark after the last record", sample + "\r\n  \r\n\r\n\x1A", fsOk},
        {"text after the last record", sample + "\r\nmore\r\n", fsReadError},
        {"text after an end-of-file mark",
         sample + "\x1A"
                  "7",
         fsReadError},
        {"unknown record mark in an old file",
         Replaced(SampleText(5), "FALSE 0 0 0 0 0 0\r\n", "MAYBE 0 0 0 0 0 0\r\n"), fsReadError},
    };
}

// Each case is read from memory and must give its expected status. A refusal must carry a detail
// text. An accepted case must pass CheckNetwork, then be written at version 9 and read back with
// fsOk, which shows the clamped values are ones the writer and reader agree on.
TEST(HostileInputTest, MalformedFilesAreRefusedOrClamped) {
    // Only whether the variable exists is checked; any value turns corpus writing on.
    const char* corpus = std::getenv("ZR_WRITE_CORPUS");
    for (const Case& c : Cases()) {
        TSketchPadWindow w;
        const TReadResult r = ReadNetworkText(c.text, w.Document(), w, w.Settings, Options());
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.detail;
        if (r.status == fsReadError) {
            EXPECT_FALSE(r.detail.empty()) << c.name;
        }
        if (r.status != fsReadError) {
            EXPECT_EQ(CheckNetwork(w.Document()), std::vector<std::string>{}) << c.name;
            // Whatever was accepted can be written and read again.
            TSketchPadWindow again;
            // The polygon-search node passed to the writer is the one the read reported, not the
            // window's, because the read's result is what this text must round-trip.
            EXPECT_EQ(ReadNetworkText(NetworkText(w.Document(), w, w.Settings, r.PolygonSearchNode, 9),
                                      again.Document(), again, again.Settings, Options())
                          .status,
                      fsOk)
                << c.name;
        }
        if (corpus) {
            // Spaces become hyphens; for example "header only" is written as "bad-header-only.dat"
            // into the fuzz corpus folder under the source tree.
            std::string file = "bad-" + c.name + ".dat";
            for (char& ch : file)
                if (ch == ' ') ch = '-';
            std::ofstream(std::filesystem::path(ZR_SOURCE_DIR) / "tests/fuzz/corpus/NetworkFileFuzz" / file,
                          std::ios::binary)
                << c.text;
        }
    }
}

// Reads the accepted cases again and checks what each bad value was turned into. The find lambda
// records a failure and returns empty text when a name is not among the cases.
TEST(HostileInputTest, ClampedValues) {
    const std::vector<Case> cases = Cases();
    auto find = [&](const std::string& name) {
        for (const Case& c : cases)
            if (c.name == name) return c.text;
        ADD_FAILURE() << name;
        return std::string();
    };
    TSketchPadWindow w;
    ASSERT_EQ(
        ReadNetworkText(find("out-of-range codes in records"), w.Document(), w, w.Settings, Options()).status,
        fsOk);
    const TNode* node = nullptr;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) { node = &n; });
    ASSERT_NE(node, nullptr);
    // The record's type 99 and layer 50 come back as type 0 and layer 1, and its out-of-range
    // format fields all come back as 0, while the notes text after them is still read.
    EXPECT_EQ(node->NType, 0);
    EXPECT_EQ(node->Layer, 1);
    EXPECT_EQ(node->Format().Font, 0);
    EXPECT_EQ(node->Format().Place, 0);
    EXPECT_EQ(node->Format().selectlabel[0], 0);
    EXPECT_EQ(node->Format().PolygonStyle, 0);
    EXPECT_EQ(node->Format().XOffset, 0);
    EXPECT_EQ(node->Format().BitmapOverride, 0);
    EXPECT_EQ(node->Notes(), "notes");

    TSketchPadWindow labels;
    ASSERT_EQ(ReadNetworkText(find("label position out of range"), labels.Document(), labels, labels.Settings,
                              Options())
                  .status,
              fsOk);
    // A node label position of 99 in the settings is read as 1.
    EXPECT_EQ(labels.Settings.Labels.NodeLabelPosition, 1);

    TSketchPadWindow values;
    ASSERT_EQ(
        ReadNetworkText(find("NaN as a value"), values.Document(), values, values.Settings, Options()).status,
        fsOk);
    // A NaN value is stored as a real 0, not as NaN.
    values.Document().Hash.ForEachNode(
        [&](const THashEntry&, const TNode& n) { EXPECT_EQ(n.NValue.data()[0].Real(), 0.0); });

    TSketchPadWindow label;
    ASSERT_EQ(
        ReadNetworkText(find("overlong label"), label.Document(), label, label.Settings, Options()).status,
        fsOk);
    // A 100000-character label keeps only its first 255 characters.
    label.Document().Hash.ForEachNode(
        [&](const THashEntry&, const TNode& n) { EXPECT_EQ(n.alabel.view(), std::string(255, 'L')); });
}

// For every save version, any prefix that ends before the link records are complete must be
// refused.
TEST(HostileInputTest, EveryVersionCutShortIsARefusal) {
    for (int v : kSaveVersions) {
        const std::string full = SampleText(v);
        // Up to the end of the link records everything must be there.
        const std::size_t linksEnd = full.find(VersionCaps(v).linkTerminator, full.find("\r\nOak\r\n"));
        ASSERT_NE(linksEnd, std::string::npos) << v;
        // The step grows with the file, so each version gets at most 41 cuts. For example,
        // linksEnd 4100 gives a step of 101 and cuts at 0, 101, … 4040. Cut 0 is the empty text.
        for (std::size_t cut = 0; cut < linksEnd; cut += linksEnd / 41 + 1) {
            TSketchPadWindow w;
            const TReadResult r =
                ReadNetworkText(full.substr(0, cut), w.Document(), w, w.Settings, Options());
            EXPECT_EQ(r.status, fsReadError) << "version " << v << " cut at " << cut;
        }
    }
}

// 200000 nodes at one position, with serials 1 to 200000 in file order. The read must stop with
// fsMemory once that one cell holds kMaxCellPoints, rather than growing the cell or splitting it
// without end.
TEST(HostileInputTest, TwoHundredThousandCoincidentNodesStopAtTheCellLimit) {
    std::string text = Front();
    // About 30 bytes per node record, so the text is not reallocated again and again while it is
    // built.
    text.reserve(text.size() + 200000 * 30);
    for (int i = 1; i <= 200000; ++i)
        text += "1 5 5 1 " + std::to_string(i) + " 2 0 0 0 0\r\nx\r\n";
    text += kEnd;
    TSketchPadWindow w;
    const TReadResult r = ReadNetworkText(text, w.Document(), w, w.Settings, Options());
    EXPECT_EQ(r.status, fsMemory);
    EXPECT_EQ(w.Document().Hash.MaxNodeListSize(), kMaxCellPoints);
    // The stack keeps file order.
    std::int32_t last = 0;
    bool ordered = true;
    w.Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        ordered = ordered && n.snumb > last;
        last = n.snumb;
    });
    EXPECT_TRUE(ordered);
}

// Anything thrown from inside the read (here by the progress callback) ends it with a
// read error that says what happened, never out of the reader.
TEST(HostileInputTest, AnExceptionDuringTheReadIsReadError1) {
    // 600 nodes at distinct x positions are enough for the reader to call progress, and the
    // callback throws on its first call. The result must be fsReadError with the exception's text
    // as detail and the version already read from the header. The document must still pass
    // CheckNetwork.
    std::string text = Front();
    for (int i = 1; i <= 600; ++i)
        text += "1 " + std::to_string(i * 10) + " 5 1 " + std::to_string(i) + " 2 0 0 0 0\r\nx\r\n";
    text += kEnd;
    TReadOptions options = Options();
    options.progress = [](std::size_t, std::size_t) -> bool { throw std::length_error("list too long"); };
    TSketchPadWindow w;
    const TReadResult r = ReadNetworkText(text, w.Document(), w, w.Settings, options);
    EXPECT_EQ(r.status, fsReadError);
    EXPECT_EQ(r.detail, "list too long");
    EXPECT_EQ(r.version, 9);
    EXPECT_TRUE(CheckNetwork(w.Document()).empty());

    // The same text is then opened from a file, so the exception is caught on the OpenFile path as
    // well. The file is removed afterwards.
    const auto path = std::filesystem::temp_directory_path() / "zr-read-exception.dta";
    std::ofstream(path, std::ios::binary) << text;
    TSketchPadWindow opened;
    const TReadResult o = opened.OpenFile(path.string(), options);
    EXPECT_EQ(o.status, fsReadError);
    EXPECT_EQ(o.detail, "list too long");
    std::filesystem::remove(path);
}

} // namespace
} // namespace zr
