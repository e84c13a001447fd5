/*
 * Tests for the background-picture features of a sketch window: reading picture sizes from
 * metafile headers, the JPEG and metafile slot dialogs, the hit test and the on-top and suppress
 * toggles, and the dialog that picks another open window as an underlay. The dialog models edit
 * their own copy of the slots. Only Ok copies that copy into the window's Settings, loads
 * pictures, records metafile sizes and raises one notice through the window's Host. A model
 * dropped without Ok leaves the window as it was.
 */
#include "sketch/BackgroundDialogs.h"

#include "app/AppContext.h"
#include "canvas/MetafileHeader.h"
#include "canvas/RecordingCanvas.h"
#include "edit/EditController.h"
#include "sketch/NodeLinkDraw.h"

#include "core/RedrawCounter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace zr;

namespace {

const std::string kData = ZR_TEST_DATA_DIR;

using Notices = zr::testing::RedrawCounter;

// A window whose file lies in tests/data, so that relative picture names are read
// from there.
struct BackgroundFixture {
    TSketchPadWindow win;
    Notices notices;
    // The document name points into the test data folder, so relative picture names resolve there.
    // Host is pointed at a counter so each test can count notices.
    BackgroundFixture() {
        win.File.CurrentName = kData + "/network.dta";
        win.Host = &notices;
    }
    // Members are destroyed in reverse order, so notices goes before win. Clearing Host first
    // keeps win from holding a pointer to a destroyed counter.
    ~BackgroundFixture() { win.Host = nullptr; }
};

// Builds a 108-byte enhanced metafile header as little-endian 32-bit words. It holds the value 1
// in the first word, the header size at 4, the bounds at 8 to 20 and a signature word at 40. All
// other bytes stay zero, so any single field can be made wrong for a case.
std::vector<std::uint8_t> Emf(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                              std::uint32_t signature = 0x464D4520, std::uint32_t headerSize = 108) {
    std::vector<std::uint8_t> b(108, 0);
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put(0, 1);
    put(4, headerSize);
    put(8, static_cast<std::uint32_t>(left));
    put(12, static_cast<std::uint32_t>(top));
    put(16, static_cast<std::uint32_t>(right));
    put(20, static_cast<std::uint32_t>(bottom));
    put(40, signature);
    return b;
}

// Builds a 22-byte placeable metafile header: a fixed four-byte key, then 16-bit little-endian
// right and bottom at 10 and 12 and units per inch at 14.
std::vector<std::uint8_t> PlaceableWmf(std::int16_t right, std::int16_t bottom, std::uint16_t inch) {
    std::vector<std::uint8_t> b(22, 0);
    const std::uint8_t key[] = {0xD7, 0xCD, 0xC6, 0x9A};
    std::copy(std::begin(key), std::end(key), b.begin());
    auto put16 = [&](std::size_t at, std::uint16_t v) {
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    put16(10, static_cast<std::uint16_t>(right));
    put16(12, static_cast<std::uint16_t>(bottom));
    put16(14, inch);
    return b;
}

// Truncates a header so the reader runs out of bytes before the fields it needs.
std::vector<std::uint8_t> Shortened(std::vector<std::uint8_t> b, std::size_t size) {
    b.resize(size);
    return b;
}

} // namespace

TEST(MetafileHeader, SizesOnlyFromWellFormedHeaders) {
    using Size = std::optional<std::array<std::int32_t, 2>>;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        Size want;
    };
    // Bounds are inclusive, so 10..209 by 20..119 gives 200 by 100. The placeable case scales 1440
    // units at 1440 per inch to one inch of 96 pixels, and 720 gives 48. Zero units per inch must
    // be refused, not divided by.
    const Case cases[] = {
        {"EMF bounds are inclusive", Emf(10, 20, 209, 119), std::array<std::int32_t, 2>{200, 100}},
        {"EMF with a wrong signature", Emf(0, 0, 9, 9, 0x12345678), std::nullopt},
        {"EMF header too short", Emf(0, 0, 9, 9, 0x464D4520, 40), std::nullopt},
        {"EMF upside down", Emf(0, 0, -5, 9), std::nullopt},
        {"EMF beyond any picture", Emf(-2000000000, 0, 2000000000, 9), std::nullopt},
        {"EMF cut short", Shortened(Emf(0, 0, 9, 9), 30), std::nullopt},
        {"placeable WMF at 96 per inch", PlaceableWmf(1440, 720, 1440), std::array<std::int32_t, 2>{96, 48}},
        {"placeable WMF without units", PlaceableWmf(1440, 720, 0), std::nullopt},
        {"no metafile", std::vector<std::uint8_t>(64, 0x41), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MetafileSize(c.bytes), c.want) << c.what;
    // The same size is read from a real file in the data folder, and a missing file gives no size
    // rather than an error.
    EXPECT_EQ(ReadMetafileSize(kData + "/background.emf"), (std::array<std::int32_t, 2>{200, 100}));
    EXPECT_EQ(ReadMetafileSize(kData + "/no-such.emf"), std::nullopt);
}

TEST(BackgroundDialogs, JpegSlotsLoadOnOkAndRefuseWhatCannotBeShown) {
    BackgroundFixture f;
    f.win.Settings.Backgrounds[2] = {"old.jpg", 5, 6, 2, 2};
    // The false argument selects the ten JPEG slots, numbered from 1 in the tab names. Fields are
    // strings indexed by the model's field constants, filled from the window's values.
    TBackgroundsModel m(f.win, false);
    EXPECT_EQ(m.Caption(), "Background Graphics -- JPEG");
    EXPECT_EQ(m.TabName(10), "Jpeg 10");
    EXPECT_EQ(m.Slot(2).Fields[TBackgroundsModel::TopField], "5");

    // Reference puts the name in and the position back to the origin at scale 1.
    m.Reference(2, "canvas/quarters.jpg");
    EXPECT_TRUE(m.Slot(2).Changed);
    EXPECT_EQ(m.Slot(2).Fields, (std::array<std::string, 4>{"0", "0", "1", "1"}));
    m.Slot(2).Fields[TBackgroundsModel::LeftField] = "-12.5";
    m.Reference(3, "missing.jpg");
    m.Reference(4, "background.emf"); // a file, but no JPEG
    m.Slot(5).Fields[TBackgroundsModel::XScaleField] = "two";
    m.Slot(6).Fields[TBackgroundsModel::TopField] = "600000"; // beyond the drawing
    // Ok checks every slot before it changes anything. The name turns red when the file is missing
    // or not a JPEG, and a field turns red when it is not a number or lies outside the drawing.
    // One bad slot refuses the whole dialog.
    EXPECT_FALSE(m.Ok());
    EXPECT_FALSE(m.Slot(2).NameRed);
    EXPECT_TRUE(m.Slot(3).NameRed);
    EXPECT_TRUE(m.Slot(4).NameRed);
    EXPECT_TRUE(m.Slot(5).FieldRed[TBackgroundsModel::XScaleField]);
    EXPECT_TRUE(m.Slot(6).FieldRed[TBackgroundsModel::TopField]);
    // The refusal lists each bad slot by its tab name and file, here "Jpeg 3: missing.jpg".
    const MessageBoxRequest box = m.Refusal();
    EXPECT_EQ(box.text, "Error in file or setting.");
    EXPECT_EQ(box.caption, "Backgrounds");
    EXPECT_NE(box.detail.find("Jpeg 3: missing.jpg"), std::string::npos);
    // Refused: the window keeps what it had.
    EXPECT_EQ(f.win.Settings.Backgrounds[2].Name, "old.jpg");
    EXPECT_EQ(f.notices.count, 0);

    // Removing a slot clears its name, which takes it out of the check. A leading plus sign is
    // accepted as a number.
    m.Remove(3);
    m.Remove(4);
    m.Slot(5).Fields[TBackgroundsModel::XScaleField] = "2";
    m.Slot(6).Fields[TBackgroundsModel::TopField] = "+7";
    ASSERT_TRUE(m.Ok());
    // The stored slot keeps the edited left of -12.5 from after the Reference call. Ok also
    // decodes the JPEG into JpegPictures.
    EXPECT_EQ(f.win.Settings.Backgrounds[2], (TBackgroundSlot{"canvas/quarters.jpg", 0, -12.5, 1, 1}));
    ASSERT_TRUE(f.win.JpegPictures[2]);
    EXPECT_FALSE(f.win.JpegPictures[2]->Empty());
    EXPECT_EQ(f.win.Settings.Backgrounds[5].XScale, 2);
    EXPECT_EQ(f.win.Settings.Backgrounds[6].Top, 7);
    // A successful Ok raises exactly one notice and clears AllowClose.
    EXPECT_EQ(f.notices.count, 1);
    EXPECT_FALSE(f.win.File.AllowClose);
}

TEST(BackgroundDialogs, SlotsMoveAndCancelLeavesTheWindow) {
    BackgroundFixture f;
    f.win.Settings.Backgrounds[1] = {"a.jpg", 1, 2, 3, 4};
    f.win.Settings.Backgrounds[2] = {"b.jpg", 0, 0, 1, 1};
    {
        TBackgroundsModel m(f.win, false);
        // Slot 1 cannot move up and slot 10 cannot move down. Demote swaps a slot with the next
        // one, carrying all four fields; a's y scale of 4 now sits in slot 2.
        EXPECT_FALSE(m.CanPromote(1));
        EXPECT_FALSE(m.CanDemote(10));
        m.Demote(1);
        EXPECT_EQ(m.Slot(1).Name, "b.jpg");
        EXPECT_EQ(m.Slot(2).Fields[TBackgroundsModel::YScaleField], "4");
        m.Promote(1); // not possible: stays
        EXPECT_EQ(m.Slot(1).Name, "b.jpg");
        m.Remove(2);
        EXPECT_TRUE(m.Slot(2).Name.empty());
    } // Cancel
    EXPECT_EQ(f.win.Settings.Backgrounds[1].Name, "a.jpg");
    EXPECT_EQ(f.notices.count, 0);
}

TEST(BackgroundDialogs, MetafileSlotsKeepTheirNumbersAndTakeTheirSize) {
    BackgroundFixture f;
    f.win.Settings.WBackgrounds[1] = {"", 0, 30, -2, 0.5};
    // The true argument selects the metafile slots, which show as EMF tabs.
    TBackgroundsModel m(f.win, true);
    EXPECT_EQ(m.TabName(1), "EMF 1");
    m.Reference(1, "background.emf");
    EXPECT_EQ(m.Slot(1).Fields[TBackgroundsModel::XScaleField], "-2"); // kept
    m.Paste(2);
    EXPECT_EQ(m.Slot(2).Name, "Clipboard");
    EXPECT_FALSE(m.Ok()); // the clipboard holds no metafile
    EXPECT_TRUE(m.Slot(2).NameRed);
    // ClipboardMetafile is read when Ok runs, not when Paste is called, so setting it now lets the
    // same model pass. Its 0..49 by 0..39 bounds give 50 by 40.
    m.ClipboardMetafile = [] { return Emf(0, 0, 49, 39); };
    ASSERT_TRUE(m.Ok());
    EXPECT_EQ(f.win.Settings.WBackgrounds[1].Name, "background.emf");
    // Ok stores each metafile's pixel size in Frame.MetafileSizes, indexed by slot.
    EXPECT_EQ(f.win.Frame.MetafileSizes[1], (std::array<std::int32_t, 2>{200, 100}));
    EXPECT_EQ(f.win.Frame.MetafileSizes[2], (std::array<std::int32_t, 2>{50, 40}));

    // On the screen the metafile shows as a dotted frame where its picture lies
    // (mirrored: one unit to the left); a plot leaves it out.
    f.win.XScroll = f.win.YScroll = 0;
    for (bool plot : {false, true}) {
        RecordingCanvas canvas;
        TPaintSession session;
        TNetworkPainter painter(canvas, f.win, session, plot, 0, 0);
        painter.DrawBackgrounds();
        const auto frames = canvas.Entries("rectangle");
        if (plot) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].rfind("rectangle 0,0,51,41", 0), 0u) << frames[0];
        EXPECT_NE(frames[0].find(" dot "), std::string::npos) << frames[0];
        // Slot 1 sits at left 30 with x scale -2, so its 200-wide picture reaches 30 - 400 = -370
        // and ends one unit short of 30. Its height is 0.5 × 100 = 50, drawn to 51.
        EXPECT_EQ(frames[1].rfind("rectangle -370,0,29,51", 0), 0u) << frames[1];
    }
}

TEST(BackgroundDialogs, TogglesAndTheHitTest) {
    BackgroundFixture f;
    TBitmap picture(100, 50);
    f.win.JpegPictures[3] = picture;
    // Covers x 20..120 and, with y scale -1, y from 10 up to -40.
    f.win.Settings.Backgrounds[3] = {"pic.jpg", 10, 20, 1, -1}; // drawn upwards from y 10
    f.win.Settings.WBackgrounds[1] = {"m.emf", 0, 0, 1, 1};
    f.win.Frame.MetafileSizes[1] = {60, 60};
    auto hit = [&](std::int32_t x, std::int32_t y) {
        const auto h = BackgroundAt(f.win, x, y);
        return h ? (h->metafile ? "emf " : "jpeg ") + std::to_string(h->slot) : std::string("none");
    };
    // Point (30, -30) lies inside the flipped JPEG.
    EXPECT_EQ(hit(30, -30), "jpeg 3");
    EXPECT_EQ(hit(100, 20), "none"); // below the mirrored picture
    // Where both lie, the one drawn last is hit: metafiles when JPEGs go first.
    EXPECT_EQ(hit(30, 5), "emf 1");
    ToggleJpegOnTop(f.win);
    EXPECT_FALSE(f.win.Settings.JpegFirst);
    EXPECT_EQ(hit(30, 5), "jpeg 3");

    // Select Object picks the picture and shows its frame.
    struct Host : TEditHost {
        std::string placed;
        void PlaceBackground(TSketchPadWindow&, bool metafile, int slot) override {
            placed = (metafile ? "emf " : "jpeg ") + std::to_string(slot);
        }
    } host;
    // A press at (50, 5) in select mode goes through the same hit test. It hands the top picture
    // to the edit host's PlaceBackground.
    FormMouseDown(f.win, host, false, 50, 5);
    EXPECT_EQ(host.placed, "jpeg 3");

    f.win.Frame.FrameIsVisible = true;
    f.win.Frame.CurrentBackground = 3;
    // Suppressing all backgrounds also hides the frame of the selected one, and the hit test then
    // finds nothing.
    ToggleSuppressAll(f.win);
    EXPECT_TRUE(f.win.Settings.SuppressAll);
    EXPECT_FALSE(f.win.Frame.FrameIsVisible);
    EXPECT_EQ(hit(30, -30), "none");
    // Each toggle raised one notice, two in all.
    EXPECT_EQ(f.notices.count, 2);
}

TEST(BackgroundDialogs, UnderlayChoicesAndRenumbering) {
    ScriptedMessageHost messages;
    AppContext context(messages);
    TSketchPadWindow* a = context.NewWindow();
    TSketchPadWindow* b = context.NewWindow();
    TSketchPadWindow* c = context.NewWindow();
    a->File.CurrentName = "/n/a.dta";
    b->File.CurrentName = "/n/b.dta";
    c->File.CurrentName = "/n/c.dta";

    TUnderlayModel m(*c, context.Windows());
    // Choices starts with "None" at index 0, then the file name of each open window in order. So
    // CurrentUnderlay holds a 1-based window index, with 0 meaning none.
    EXPECT_EQ(m.Choices(), (std::vector<std::string>{"None", "a.dta", "b.dta", "c.dta"}));
    EXPECT_EQ(m.Selected, 0);
    m.Selected = 3; // itself: not stored
    m.Ok();
    EXPECT_EQ(c->Settings.CurrentUnderlay, 0);
    m.Selected = 2;
    m.Ok();
    EXPECT_EQ(c->Settings.CurrentUnderlay, 2);
    b->Settings.CurrentUnderlay = 3;
    a->Settings.CurrentUnderlay = 2;

    // Closing a window before the underlay renumbers it; closing the underlay drops it.
    context.Windows().Close(a);
    // Index 2 pointed at b, which becomes window 1 once a closes. Likewise b's underlay at index
    // 3, c, moves to 2.
    EXPECT_EQ(c->Settings.CurrentUnderlay, 1);
    EXPECT_EQ(b->Settings.CurrentUnderlay, 2);
    context.Windows().Close(b);
    // c's underlay was the closed window b, so it falls back to none.
    EXPECT_EQ(c->Settings.CurrentUnderlay, 0);
    // Only "None" and c remain.
    EXPECT_EQ(TUnderlayModel(*c, context.Windows()).Choices().size(), 2u);
}
