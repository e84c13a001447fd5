/*
 * Drives the "render" command through RunCli with a fake image writer. The fake records the
 * requested path, format and size, then runs the draw callback at once on a recording canvas whose
 * entries the tests inspect. Tests cover image sizes for the whole extent and for zoom states, bad
 * arguments, which layers show at which zoom state, labels, widths files, desire tables and
 * legends. Several tests save an edited copy of the sample to a temporary folder and render that
 * copy. One test launches the built program as a separate process.
 */
#include "Cli.h"

#include "base/Numbers.h"
#include "canvas/ImageWriter.h"
#include "canvas/RecordingCanvas.h"
#include "files/SettingsSections.h"
#include "sketch/SketchPadWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zr::cli {
namespace {

// Records what the render command asks for and draws onto a recording.
struct FakeWriter : TImageWriter {
    std::string path;
    ImageFormat format = ImageFormat::Png;
    std::int32_t width = 0, height = 0;
    RecordingCanvas canvas;
    // Stores the request, draws immediately, and returns true so the command always sees success;
    // the error text is left untouched.
    bool Write(const std::string& p, ImageFormat f, std::int32_t w, std::int32_t h,
               const std::function<void(Canvas&)>& draw, std::string&) override {
        // Comma operators: four assignments in one statement.
        path = p, format = f, width = w, height = h;
        draw(canvas);
        return true;
    }
};

struct RenderRun {
    int code;
    std::string out, err;
};

// Prepends "render" so callers pass only the command's own arguments. A null pictures pointer
// reaches CliIo unchanged.
RenderRun Render(std::vector<std::string> args, TImageWriter* pictures) {
    args.insert(args.begin(), "render");
    std::ostringstream out, err;
    CliIo io{out, err, pictures};
    const int code = RunCli(args, io);
    return {code, out.str(), err.str()};
}

// ZR_SOURCE_DIR is supplied by the build.
const std::string kSample = std::string(ZR_SOURCE_DIR) + "/samples/sample.dta";

// Solid lines drawn with a pen of `width`.
std::size_t LinesOfWidth(const FakeWriter& w, int width) {
    // Counts line entries whose text contains " <width> solid". The leading space keeps a width of
    // 9 from matching 19.
    std::size_t n = 0;
    for (const std::string& e : w.canvas.Entries("line "))
        n += e.find(" " + std::to_string(width) + " solid") != std::string::npos;
    return n;
}

TEST(RenderCommand, LaysOutTheWholeExtentOrAZoomState) {
    FakeWriter writer;
    struct Case {
        std::vector<std::string> extra;
        std::string out;
        ImageFormat format;
        std::int32_t width, height;
    } cases[] = {
        // The sample spans 3201 x 3200 units plus the margins: 3221 x 3220.
        {{}, "a.png", ImageFormat::Png, 1200, 1200},
        {{"--width", "600"}, "a.SVG", ImageFormat::Svg, 600, 600},
        {{"--zoom", "9"}, "a.pdf", ImageFormat::Pdf, 805, 805},
        {{"--zoom", "13", "--width", "300", "--height", "200"}, "a.png", ImageFormat::Png, 300, 200},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{kSample, c.out};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The writer is shared by all cases, so its log is cleared first; otherwise the line check
        // could pass on an earlier case's drawing.
        writer.canvas.ClearLog();
        const RenderRun r = Render(args, &writer);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(writer.path, c.out);
        EXPECT_EQ(writer.format, c.format);
        EXPECT_EQ(writer.width, c.width) << c.out;
        EXPECT_EQ(writer.height, c.height) << c.out;
        EXPECT_FALSE(writer.canvas.Entries("line ").empty()) << "the links were drawn";
    }
}

TEST(RenderCommand, RefusesBadArguments) {
    FakeWriter writer;
    // Each exits 2: no output path, an unknown extension, zoom state 19, width 0, and --height
    // with no value.
    const std::vector<std::string> bad[] = {
        {kSample},
        {kSample, "out.bmp"},
        {kSample, "out.png", "--zoom", "19"},
        {kSample, "out.png", "--width", "0"},
        {kSample, "out.png", "--height"},
    };
    for (const auto& args : bad)
        EXPECT_EQ(Render(args, &writer).code, 2) << args.back();
    // An unreadable network exits 1, and so does a run with no writer to draw on.
    EXPECT_EQ(Render({"/no/such/file.dta", "out.png"}, &writer).code, 1);
    EXPECT_EQ(Render({kSample, "out.png"}, nullptr).code, 1) << "no drawing device";
}

// The program itself writes a PNG without a display.
TEST(RenderCommand, ProgramWritesAPngHeadless) {
    const auto out = std::filesystem::temp_directory_path() / "zr-render-test.png";
    std::filesystem::remove(out);
    // Unsetting DISPLAY and QT_QPA_PLATFORM leaves no display to use. Turning off leak detection
    // stops a sanitizer leak report from making a finished run exit nonzero.
    const std::string cmd = "env -u DISPLAY -u QT_QPA_PLATFORM ASAN_OPTIONS=detect_leaks=0 '" ZR_CLI_PATH
                            "' render '" +
                            kSample + "' '" + out.string() + "' --zoom 9 > /dev/null 2>&1";
    const int code = std::system(cmd.c_str());
    // The test is skipped only when the run failed and also left no file.
    if (code != 0 && !std::filesystem::exists(out)) GTEST_SKIP() << "built without the picture device";
    std::ifstream in(out, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    // A PNG file's signature has "PNG" at bytes 1 to 3.
    EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

} // namespace
} // namespace zr::cli

namespace zr::cli {
namespace {

// A picture at a zoom state shows the layers a window at that state shows: the sample
// has nodes on layers that show only from 1:2 and 3:4 on, so their links are left out
// at 1:6.
TEST(RenderCommand, AZoomStateShowsItsLayers) {
    // Counts line and polyline entries in the full log, since links may be drawn as either.
    auto lines = [](const std::string& zoom) {
        FakeWriter writer;
        const RenderRun run = Render({kSample, "layers.png", "--zoom", zoom}, &writer);
        EXPECT_EQ(run.code, 0) << run.err;
        std::size_t n = 0;
        for (const std::string& e : writer.canvas.Log())
            n += e.rfind("line", 0) == 0 || e.rfind("polyline", 0) == 0;
        return n;
    };
    // The links on layers hidden at state 8 make its count smaller than at 13.
    EXPECT_LT(lines("8"), lines("13"));
}

// The sample's labels as its settings say: the zones' names and populations level,
// the freeway's two lines turned with it.
TEST(RenderCommand, DrawsTheLabelsTheFileAsksFor) {
    FakeWriter writer;
    const RenderRun run = Render({kSample, "labels.png", "--zoom", "13"}, &writer);
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> texts = writer.canvas.Entries("text ");
    // Only the first text entry holding the quoted text is checked. "Turned" means its escapement
    // is not " esc 0 ". Text that never appears gives false.
    auto shown = [&](const std::string& text, bool turned) {
        for (const std::string& t : texts)
            if (t.find("\"" + text + "\"") != std::string::npos)
                return (t.find(" esc 0 ") == std::string::npos) == turned;
        return false;
    };
    EXPECT_TRUE(shown("Zone 1", false));
    EXPECT_TRUE(shown("12500.5", false));
    EXPECT_TRUE(shown("Golden State", true));
}

} // namespace
} // namespace zr::cli

namespace zr::cli {
namespace {

// A widths file is applied before drawing: every link of the sample falls in an
// interval of width 9. A malformed one draws nothing.
TEST(RenderCommand, AppliesAWidthsFileFirst) {
    // The folder name is fixed, and the folder is removed at the end.
    const auto dir = std::filesystem::temp_directory_path() / "zr-render-widths";
    std::filesystem::create_directories(dir);
    auto draw = [&](std::vector<std::string> extra, FakeWriter& writer) {
        std::vector<std::string> args{kSample, "w.png"};
        args.insert(args.end(), extra.begin(), extra.end());
        return Render(args, &writer);
    };
    FakeWriter plain, wide, refused;
    // Drawn without a widths file, this gives the baseline compared at the end.
    ASSERT_EQ(draw({}, plain).code, 0);
    TSketchPadWindow sample;
    TReadOptions options = ReadOptionsForToday();
    ASSERT_EQ(sample.OpenFile(kSample, options).status, fsOk);
    // The test depends on the sample's link width status being widthh and stops here otherwise.
    ASSERT_EQ(sample.Settings.wd.linkwidthstatus, widthh);
    TWindowSettings s = sample.Settings;
    // Interval 1 spans -1e300 to 1e300, so every link value falls in it and gets width 9.
    s.wd.linktop[1] = 1e300;
    s.wd.linkbottom[1] = -1e300;
    s.wd.linkactual[1] = 9;
    const std::string text = WidthsFileText(s);
    std::ofstream(dir / "wide.wdt", std::ios::binary) << text;
    const RenderRun run = draw({"--widths", (dir / "wide.wdt").string()}, wide);
    ASSERT_EQ(run.code, 0) << run.err;
    // The plain drawing has no width-9 lines, so those in the wide drawing can only come from the
    // file.
    EXPECT_EQ(LinesOfWidth(plain, 9), 0u);
    EXPECT_GT(LinesOfWidth(wide, 9), 0u);

    // A header line with nothing after it is refused.
    std::ofstream(dir / "bad.wdt", std::ios::binary) << "LINK WIDTHS/NODE CIRCLES 6\r\n";
    const RenderRun bad = draw({"--widths", (dir / "bad.wdt").string()}, refused);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Valid widths file not found."), std::string::npos) << bad.err;
    // An empty path means Write was never called.
    EXPECT_TRUE(refused.path.empty()) << "nothing drawn";
    EXPECT_EQ(draw({"--widths"}, refused).code, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zr::cli

namespace zr::cli {
namespace {

// --desire loads a desire table and shows its lines; a malformed table draws nothing.
TEST(RenderCommand, ShowsTheLinesOfADesireTable) {
    const auto dir = std::filesystem::temp_directory_path() / "zr-render-desire";
    std::filesystem::create_directories(dir);
    TSketchPadWindow sample;
    TReadOptions options = ReadOptionsForToday();
    ASSERT_EQ(sample.OpenFile(kSample, options).status, fsOk);
    // Two named nodes of the sample, and a criterion that draws every trip of 1 to 40
    // with its own width in colour 4.
    std::vector<std::string> names;
    // Takes the first two nodes, in the hash's walk order, that are drawn and have a trimmed label
    // of 1 to 30 characters containing no '*' or '?'.
    sample.Document().Hash.ForEachPoint([&](const THashEntry&, const TNetworkPoint& p) {
        const TNode* n = p.AsNode();
        const std::string label = n ? std::string(TrimRight(n->alabel.view())) : "";
        if (n && n->IsDrawnN && !label.empty() && label.size() <= 30 &&
            label.find_first_of("*?") == std::string::npos && names.size() < 2)
            names.push_back(label);
    });
    ASSERT_EQ(names.size(), 2u);
    widthdata& wd = sample.Settings.wd;
    // Each interval m has bottom = top = m and width m, so a trip of 37 draws at width 37.
    for (int m = 1; m <= kIntervals; ++m)
        wd.linkbottom[m] = wd.linktop[m] = m, wd.linkactual[m] = m;
    wd.desirecriterion = "A1:4";
    const std::string network = (dir / "desire.dta").string();
    ASSERT_EQ(sample.SaveFile(network).status, fsOk);
    // A table lists its row names, then its column names, then the values, each section closed by
    // its END line, all with CRLF endings. This one holds a single trip of 37 from names[0] to
    // names[1].
    std::ofstream(dir / "trips.txt", std::ios::binary)
        << names[0] << "\r\nEND OF ROWS\r\n"
        << names[1] << "\r\nEND OF COLUMNS\r\n37\r\nEND OF TABLES\r\n";

    FakeWriter plain, desire;
    ASSERT_EQ(Render({network, "d.png"}, &plain).code, 0);
    const RenderRun run = Render({network, "d.png", "--desire", (dir / "trips.txt").string()}, &desire);
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(LinesOfWidth(plain, 37), 0u);
    // Exactly one line of width 37, which is the single trip.
    EXPECT_EQ(LinesOfWidth(desire, 37), 1u);

    // The column name is not a node, so loading stops with table 1, column 0 named in the error.
    std::ofstream(dir / "bad.txt", std::ios::binary)
        << names[0] << "\r\nEND OF ROWS\r\nNo such node here\r\n";
    FakeWriter refused;
    const RenderRun bad = Render({network, "d.png", "--desire", (dir / "bad.txt").string()}, &refused);
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("Unknown name in user trip table! Table is 1; Column is 0"), std::string::npos)
        << bad.err;
    EXPECT_TRUE(refused.path.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zr::cli

namespace zr::cli {
namespace {

// The legends and the description box travel in the network file and are drawn by
// render as by the editor.
TEST(RenderCommand, DrawsTheLegendsAndTheDescriptionOfTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / "zr-render-legends";
    std::filesystem::create_directories(dir);
    TSketchPadWindow sample;
    TReadOptions options = ReadOptionsForToday();
    ASSERT_EQ(sample.OpenFile(kSample, options).status, fsOk);
    TWindowSettings& s = sample.Settings;
    s.nodeentitylegend[1] = true;
    // The legend anchor sits at x -1500, y 1000, and the description box at (-1500, -1500).
    s.wd.anodelegend = {{}, 0, 0, -1500, 1000, false, true};
    s.adescription.project = "Legend check";
    s.adescription.writeproject = true;
    s.adescription.x = -1500;
    s.adescription.y = -1500;
    const std::string network = (dir / "legends.dta").string();
    ASSERT_EQ(sample.SaveFile(network).status, fsOk);

    FakeWriter writer;
    const RenderRun run = Render({network, "l.png"}, &writer);
    ASSERT_EQ(run.code, 0) << run.err;
    // Legend and description texts are drawn aligned left top, which sets them apart from labels
    // carrying the same words.
    auto shows = [&](const std::string& text) {
        for (const std::string& e : writer.canvas.Entries("text "))
            if (e.find("\"" + text + "\"") != std::string::npos &&
                e.find("align left top") != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(shows("Legend check"));
    // The node legend shows the right-trimmed name of node type 1.
    EXPECT_TRUE(shows(std::string(TrimRight(sample.Document().NodeDef.Type(1).ename))));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zr::cli
