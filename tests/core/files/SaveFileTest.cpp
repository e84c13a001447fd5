#include "files/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace zr {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zr-save-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all);
        fs::remove_all(dir_);
    }
    fs::path Write(const char* name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    std::size_t Entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

TEST_F(SaveFileTest, SavingThroughSymbolicLinksWritesTheirTarget) {
    // A relative link to a link: both stay links, the file at the end gets the text.
    fs::create_directories(dir_ / "real");
    const fs::path file = Write("real/net.dta", "old");
    fs::create_symlink("real/net.dta", dir_ / "first");
    fs::create_symlink(dir_ / "first", dir_ / "second");
    ASSERT_EQ(AtomicWriteFileOutcome((dir_ / "second").string(), "new"), TWriteOutcome::Written);
    EXPECT_TRUE(fs::is_symlink(dir_ / "first"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "second"));
    EXPECT_EQ(ReadAll(file), "new");
    // A link that points nowhere yet creates its target.
    fs::create_symlink("made.dta", dir_ / "dangling");
    ASSERT_EQ(AtomicWriteFileOutcome((dir_ / "dangling").string(), "made"), TWriteOutcome::Written);
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
    EXPECT_EQ(ReadAll(dir_ / "made.dta"), "made");
}

TEST_F(SaveFileTest, TheReplacedFileKeepsItsModeAndOwner) {
    const fs::path file = Write("net.dta", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    // Only a process that may give files away can check the owner.
    const bool mayChown = ::chown(file.c_str(), 4321, 4322) == 0;
    ASSERT_TRUE(AtomicWriteFile(file.string(), "new"));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (mayChown) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
    }
    EXPECT_EQ(ReadAll(file), "new");
}

TEST_F(SaveFileTest, AFileTheUserMayNotWriteIsRefused) {
    const fs::path file = Write("net.dta", "old");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // What access(2) says for this process holds; a check that says no always refuses.
    const bool writable = ::access(file.c_str(), W_OK) == 0;
    EXPECT_EQ(AtomicWriteFileOutcome(file.string(), "new") == TWriteOutcome::Written, writable);
    TSaveAccess refuse;
    refuse.mayWrite = [](const char*) { return false; };
    const std::string before = ReadAll(file);
    EXPECT_EQ(AtomicWriteFileOutcome(file.string(), "newer", refuse), TWriteOutcome::NotCreated);
    EXPECT_EQ(ReadAll(file), before);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SaveFileTest, AFolderThatTakesNoNewFilesIsWrittenInPlace) {
    const fs::path file = Write("net.dta", "a longer old text");
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // The folder refuses new files: truly for an ordinary user, by the check for root.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    TSaveAccess noNewFiles;
    noNewFiles.mayCreateIn = [](const char*) { return false; };
    ASSERT_EQ(AtomicWriteFileOutcome(file.string(), "new", noNewFiles), TWriteOutcome::Written);
    EXPECT_EQ(ReadAll(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before.st_ino);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // A file that does not exist yet cannot be made there.
    EXPECT_EQ(AtomicWriteFileOutcome((dir_ / "other.dta").string(), "x", noNewFiles),
              TWriteOutcome::NotCreated);
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
} // namespace zr
