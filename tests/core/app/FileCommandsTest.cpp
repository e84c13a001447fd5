/*
 * Tests LoadBackgrounds, OpenNetwork and SaveNetwork through a ScriptedMessageHost, which records
 * each message box so that the exact text and caption of every report can be compared. One test
 * puts a real picture beside a network path and gives two other slots names that cannot be found.
 * The other test opens an unreadable file and then a file with a broken link, and finally saves
 * into a folder that does not exist.
 */
#include "app/FileCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace zr {
namespace {

TEST(FileCommandsTest, PicturesThatCannotBeLoadedAreNamedOnceAndKept) {
    // The folder name is fixed, so the copy overwrites any picture left by an earlier run.
    const auto dir = std::filesystem::temp_directory_path() / "zr-filecommands-pictures";
    std::filesystem::create_directories(dir / "pics");
    std::filesystem::copy_file(std::filesystem::path(ZR_TEST_DATA_DIR) / "canvas/quarters.jpg",
                               dir / "pics/quarters.jpg", std::filesystem::copy_options::overwrite_existing);
    ScriptedMessageHost host;
    AppContext context(host);
    TSketchPadWindow* w = context.NewWindow();
    w->Settings.Backgrounds[1].Name = "missing.jpg";
    // This relative name is resolved against the folder of the network path given to
    // LoadBackgrounds, not against the working directory.
    w->Settings.Backgrounds[2].Name = "pics/quarters.jpg"; // found from the network's folder
    w->Settings.Backgrounds[3].Name = "/nowhere/else.jpg";
    LoadBackgrounds(context, *w, (dir / "net.dta").string());
    // Both failures go into a single box, listed one per line in slot order.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(
        host.shown[0].text,
        "These background pictures cannot be loaded and are not shown:\nmissing.jpg\n/nowhere/else.jpg");
    EXPECT_FALSE(w->JpegPictures[1]);
    EXPECT_TRUE(w->JpegPictures[2]);
    // A picture that fails to load keeps its name in the settings, so it is not dropped from the
    // network.
    EXPECT_EQ(w->Settings.Backgrounds[1].Name, "missing.jpg");
    std::filesystem::remove_all(dir);
}

TEST(FileCommandsTest, ReadErrorsAndIllegalLinksAreReported) {
    const auto dir = std::filesystem::temp_directory_path() / "zr-filecommands";
    std::filesystem::create_directories(dir);
    ScriptedMessageHost host;
    AppContext context(host);
    TSketchPadWindow* w = context.NewWindow();

    // A version header followed by text that cannot be parsed. The read fails with error 1, and
    // the window stays untitled.
    std::ofstream(dir / "junk.dta") << "ZOZ 1.09\r\nnonsense";
    EXPECT_FALSE(OpenNetwork(context, *w, (dir / "junk.dta").string()));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "Network will be closed.");
    EXPECT_EQ(host.shown[0].caption, "Network Read Error 1");
    EXPECT_TRUE(w->IsUntitled());

    // A network with one link whose B node is missing.
    TSketchPadWindow source;
    source.Document().NodeDef.Type(1).ename = "N";
    source.Document().LinkDef.Type(1).ename = "L";
    std::string text = NetworkText(source.Document(), source, source.Settings, nullptr, 9);
    // The + 20 is the length of the "END OF APPLICATION\r\n" marker, so the hand-written node and
    // link records start right after it. The link refers to a node that is never written.
    text = text.substr(0, text.find("END OF APPLICATION\r\n") + 20) +
           "1 0 0 1 1 1 0 0 0 0\r\nA\r\n0 0 0 0 0 0 0 0 0 0\r\n1 0 0 9 9 1 1 2 0 0\r\nL\r\n0 0 0 0 0 0 0 0 0 "
           "0\r\n";
    std::ofstream(dir / "links.dta", std::ios::binary) << text;
    host.shown.clear();
    // The open still succeeds; a broken link is reported in counts rather than stopping the read.
    EXPECT_TRUE(OpenNetwork(context, *w, (dir / "links.dta").string()));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].caption, "Open/Append");
    EXPECT_EQ(
        host.shown[0].text,
        "Illegal Links Detected.\nRedundant Links = 0\nLooped Links = 0\nLinks with an end not found = 1");
    EXPECT_EQ(w->Caption(), "links.dta");

    host.shown.clear();
    // A path inside a folder that does not exist cannot be created, so the save returns false and
    // shows a write error.
    EXPECT_FALSE(SaveNetwork(context, *w, (dir / "no-folder" / "x.dta").string()));
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].text, "File creation error");
    EXPECT_EQ(host.shown[0].caption, "Cannot Write File");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace zr
