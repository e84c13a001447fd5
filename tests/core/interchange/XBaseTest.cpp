/*
 * Checks the xBase table engine TXBase against dBASE III files on disk. It covers the header,
 * field descriptors and fixed-width records it writes, field get/put with its padding and overflow
 * rules, and navigation with deleted-record skipping and veto callbacks. It also covers packing,
 * memo text kept in a companion .dbt file of 512-byte blocks, and refusal of damaged tables.
 * Tables are made with the CreateTable/AppendRow helpers in a scratch folder, then inspected as
 * raw bytes through U32/U16 or reopened through SetActive, so each test pairs what the engine
 * reports with what it stored.
 */
#include "interchange/XBase.h"

#include "core/interchange/XBaseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace zr {
namespace {

using namespace xbasetest;

// Reads a little-endian 32-bit value starting at offset at, the byte order of the header counts:
// bytes 02 00 00 00 give 2.
std::uint32_t U32(const std::string& b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}
// Reads a little-endian 16-bit value, used for the header and record lengths.
std::uint16_t U16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// ELEVENCHARS fills all 11 bytes a descriptor name has, so no zero byte follows it in the file.
const std::vector<FieldDef> kFields = {
    {"ELEVENCHARS", 'C', 10, 0}, {"VALUE", 'N', 8, 2}, {"WHEN", 'D', 8, 0}, {"OK", 'L', 1, 0}};

using XBaseTest = ScratchFolder;

TEST_F(XBaseTest, WritesTheDocumentedLayout) {
    TXBase t;
    CreateTable(t, Path("t.dbf"), kFields);
    AppendRow(t, {"Alpha", "12.5", "20210704", "T"});
    AppendRow(t, {"B\xE9\x80", "-3", "", "F"});
    t.SetActive(false);

    const std::string b = ReadBytes(Path("t.dbf"));
    // The header is 32 bytes, plus 32 per field, plus the 0x0D terminator: 32·4 + 33 = 161. A
    // record is a deletion-flag byte followed by the field widths, 1 + 10 + 8 + 8 + 1 = 28. One
    // 0x1A byte ends the file.
    const std::size_t headerLen = 32 * 4 + 33, recordLen = 1 + 10 + 8 + 8 + 1;
    ASSERT_EQ(b.size(), headerLen + 2 * recordLen + 1);
    // Byte 0 is the version (3 here, 0x83 with memos), 4..7 hold the record count, 8..9 the header
    // length and 10..11 the record length, and 12..31 stay zero.
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(U32(b, 4), 2u);
    EXPECT_EQ(U16(b, 8), headerLen);
    EXPECT_EQ(U16(b, 10), recordLen);
    EXPECT_EQ(b.substr(12, 20), std::string(20, '\0'));
    // Descriptors: name zero-filled, type, 1-based position, length, decimals, zeros.
    const std::uint32_t positions[] = {2, 12, 20, 28};
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const std::string d = b.substr(32 * (i + 1), 32);
        std::string name = kFields[i].name;
        name.resize(11, '\0');
        EXPECT_EQ(d.substr(0, 11), name);
        EXPECT_EQ(d[11], kFields[i].type);
        EXPECT_EQ(U32(d, 12), positions[i]);
        EXPECT_EQ(d[16], kFields[i].length);
        EXPECT_EQ(d[17], kFields[i].decimals);
        EXPECT_EQ(d.substr(18), std::string(14, '\0'));
    }
    EXPECT_EQ(b[headerLen - 1], '\x0D');
    // Numbers right-aligned, everything else left-aligned, bytes unchanged.
    EXPECT_EQ(b.substr(headerLen, recordLen), " Alpha         12.520210704T");
    EXPECT_EQ(b.substr(headerLen + recordLen, recordLen), " B\xE9\x80             -3        F");
    EXPECT_EQ(b.back(), '\x1A');

    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    // Reading back: names match regardless of case, numbers keep their leading blanks, character
    // values lose their trailing ones, and the blank date reads as "".
    EXPECT_EQ(t.GetFieldName(1), "ELEVENCHARS");
    EXPECT_EQ(t.GetFieldByName("elevenchars"), "Alpha");
    EXPECT_EQ(t.GetFieldByNumber(2), "    12.5");
    t.GotoNext();
    EXPECT_EQ(t.GetFieldByNumber(1), "B\xE9\x80");
    EXPECT_EQ(t.GetFieldByNumber(3), "");
}

TEST_F(XBaseTest, PutsAndGetsFieldValues) {
    TXBase t;
    // Past the flag at byte 0, N5 starts at record byte 1, C5 at 6 and D8 at 11, which is what
    // start computes below.
    CreateTable(t, Path("t.dbf"), {{"N", 'N', 5, 0}, {"C", 'C', 5, 0}, {"D", 'D', 8, 0}});
    AppendRow(t, {});
    struct Case {
        int field;
        std::string text, stored, error;
    };
    // A value wider than its field throws overflow and leaves the earlier value stored, so after
    // "123456" the bytes still show 12. Trailing blanks and tabs are dropped before the width
    // check; leading blanks are kept.
    const Case cases[] = {
        {1, "12", "   12", ""},
        {2, "12", "12   ", ""},
        {1, "123456", "   12", std::string(kXBaseOverflow)},
        {2, "123456", "12   ", std::string(kXBaseOverflow)},
        {2, "ab   \t ", "ab   ", ""}, // trailing blanks do not count
        {2, " ab", " ab  ", ""},
        {1, "-1.5", " -1.5", ""},
        {3, "20210704", "20210704", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ErrorOf([&] { t.PutFieldByNumber(c.field, c.text); }), c.error) << c.text;
        const int start = c.field == 1 ? 1 : c.field == 2 ? 6 : 11;
        // Posting writes the record buffer, so the raw bytes show the put.
        t.PostChanges();
        const std::string rec = ReadBytes(Path("t.dbf")).substr(t.Header().HeaderLen, t.Header().RecordLen);
        EXPECT_EQ(rec.substr(start, c.stored.size()), c.stored) << c.text;
    }
    EXPECT_EQ(t.GetFieldByNumber(2), " ab");

    // Field numbers run from 1 to the field count. Bad numbers and unknown names throw, and the
    // name, type and size lookups put the number into their message.
    EXPECT_EQ(ErrorOf([&] { t.PutFieldByNumber(0, "x"); }), kXBaseBadFieldNumber);
    EXPECT_EQ(ErrorOf([&] { t.GetFieldByNumber(4); }), kXBaseBadFieldNumber);
    EXPECT_EQ(ErrorOf([&] { t.PutFieldByName("none", "x"); }), kXBaseBadFieldName);
    EXPECT_EQ(ErrorOf([&] { t.GetFieldByName("none"); }), kXBaseBadFieldName);
    EXPECT_EQ(ErrorOf([&] { t.GetFieldName(4); }), "Invalid Field Number: 4");
    EXPECT_EQ(ErrorOf([&] { t.GetFieldType(0); }), "Invalid Field Number: 0");
    EXPECT_EQ(ErrorOf([&] { t.GetFieldSize(-1); }), "Invalid Field Number: -1");
    EXPECT_EQ(t.GetFieldSize(2), 5);

    // Once the table is closed, reads give "" and puts are ignored without error, while moving and
    // posting throw not-open.
    t.SetActive(false);
    EXPECT_EQ(t.GetFieldByNumber(1), "");
    EXPECT_EQ(ErrorOf([&] { t.PutFieldByNumber(99, "ignored while closed"); }), "");
    EXPECT_EQ(ErrorOf([&] { t.GotoNext(); }), kXBaseNotOpen);
    EXPECT_EQ(ErrorOf([&] { t.PostChanges(); }), kXBaseNotOpen);
}

TEST_F(XBaseTest, FieldTypesAndNames) {
    TXBase t;
    CreateTable(t, Path("t.dbf"),
                {{"c", 'C', 1, 0}, {"d", 'D', 8, 0}, {"n", 'N', 3, 0}, {"l", 'L', 1, 0}, {"f", 'F', 4, 1}});
    // Type codes are C 1, D 2, N 3, L 4, and 0 for F. Names are stored in upper case, so "c" reads
    // back as "C".
    const int types[] = {1, 2, 3, 4, 0};
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(t.GetFieldType(i), types[i - 1]) << i;
    EXPECT_EQ(t.GetFieldName(1), "C");
    // Names changed after creation reach the file with the descriptors; longer names are cut.
    t.SetName(1, "A_VERY_LONG_NAME");
    t.SetDecimals(3, 2);
    t.WriteFieldStructures(true);
    t.SetActive(true);
    EXPECT_EQ(t.GetFieldName(1), "A_VERY_LONG");
    EXPECT_EQ(t.FieldStruct(3).Decimals, 2);
    EXPECT_EQ(ErrorOf([&] { t.SetName(6, "x"); }), kXBaseBadFieldNumber);
}

// Five records, some deleted, walked with the deleted ones skipped.
TEST_F(XBaseTest, NavigationSkipsDeletedRecords) {
    // bof and eof are the records GotoBOF and GotoEOF land on with skipping on. When every record
    // is deleted they land on 5 and 1, and both walks find nothing.
    struct Case {
        std::set<int> deleted;
        std::uint32_t bof, eof;
        std::vector<std::uint32_t> forward, backward; // valid records met walking each way
    };
    const Case cases[] = {
        {{}, 1, 5, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
        {{1, 2}, 3, 5, {3, 4, 5}, {5, 4, 3}},
        {{4, 5}, 1, 3, {1, 2, 3}, {3, 2, 1}},
        {{2, 4}, 1, 5, {1, 3, 5}, {5, 3, 1}},
        {{1, 2, 3, 4, 5}, 5, 1, {}, {}},
    };
    for (const Case& c : cases) {
        TXBase t;
        CreateTable(t, Path("nav.dbf"), {{"K", 'N', 2, 0}});
        for (int k = 1; k <= 5; ++k) {
            AppendRow(t, {std::to_string(k)});
            if (c.deleted.count(k)) {
                t.SetDeleted(true);
                t.PostChanges();
            }
        }
        t.FSkipDeleted = true;
        t.GotoBOF();
        EXPECT_EQ(t.CurrentRecord(), c.bof);
        t.GotoEOF();
        EXPECT_EQ(t.CurrentRecord(), c.eof);

        // A walk visits the valid records once each, every step moving on, and ends.
        auto walk = [&t](bool forward) {
            std::vector<std::uint32_t> met;
            forward ? t.GotoBOF() : t.GotoEOF();
            for (;;) {
                if (!t.Deleted()) met.push_back(t.CurrentRecord());
                if (forward ? t.Eof() : t.Bof()) break;
                const auto before = t.CurrentRecord();
                forward ? t.GotoNext() : t.GotoPrev();
                if (forward ? t.CurrentRecord() <= before : t.CurrentRecord() >= before) {
                    ADD_FAILURE() << "step did not move on from " << before;
                    break;
                }
            }
            return met;
        };
        EXPECT_EQ(walk(true), c.forward);
        EXPECT_EQ(walk(false), c.backward);
        // Without skipping, every record is visited.
        t.FSkipDeleted = false;
        t.GotoBOF();
        EXPECT_EQ(t.CurrentRecord(), 1u);
        t.GotoNext();
        EXPECT_EQ(t.CurrentRecord(), 2u);
    }
}

TEST_F(XBaseTest, NavigationEdges) {
    TXBase t;
    CreateTable(t, Path("t.dbf"), {{"K", 'N', 2, 0}});
    // An empty table has nowhere to go.
    t.GotoBOF();
    t.GotoNext();
    t.GotoEOF();
    EXPECT_EQ(t.CurrentRecord(), 0u);
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(ErrorOf([&] { t.PostChanges(); }), kXBaseOutOfRange);
    for (int k = 1; k <= 3; ++k)
        AppendRow(t, {std::to_string(k)});

    // GotoRecord accepts only 1..NumRecords; 0, 4, -1 and 2^40 all throw out-of-range.
    for (std::int64_t bad : {0LL, 4LL, -1LL, 1LL << 40})
        EXPECT_EQ(ErrorOf([&] { t.GotoRecord(bad); }), kXBaseOutOfRange) << bad;
    t.GotoRecord(2);
    EXPECT_EQ(t.GetFieldByNumber(1), " 2");
    EXPECT_FALSE(t.Bof());
    EXPECT_FALSE(t.Eof());
    // From record 2 GotoNext reaches the last record and sets Eof; a further GotoNext stays on 3.
    t.GotoNext();
    EXPECT_TRUE(t.Eof());
    t.GotoNext();
    EXPECT_EQ(t.CurrentRecord(), 3u);

    // Unposted changes are dropped by a refresh.
    t.PutFieldByNumber(1, "9");
    EXPECT_TRUE(t.Modified());
    t.RefreshRecord();
    EXPECT_EQ(t.GetFieldByNumber(1), " 3");
    EXPECT_FALSE(t.Modified());

    // A vetoed change leaves the current record alone.
    int asked = 0;
    t.FOnChanging = [&](TXBase&, bool& allow) {
        ++asked;
        allow = false;
    };
    t.GotoBOF();
    t.GotoPrev();
    t.GotoRecord(1);
    EXPECT_EQ(t.CurrentRecord(), 3u);
    EXPECT_EQ(asked, 3);
    // With FMoveOnAppend, AppendBlank still adds the record (the count is 4 inside FOnAppended),
    // but the veto keeps record 3 current. Without the veto, the second append moves to the new
    // record 5.
    t.FMoveOnAppend = true;
    int appended = 0;
    t.FOnAppended = [&](TXBase& table) {
        ++appended;
        EXPECT_EQ(table.NumRecords(), 3u + appended);
    };
    t.AppendBlank();
    EXPECT_EQ(t.CurrentRecord(), 3u);
    EXPECT_EQ(appended, 1);
    t.FOnChanging = nullptr;
    t.AppendBlank();
    EXPECT_EQ(t.CurrentRecord(), 5u);
    EXPECT_EQ(appended, 2);

    // A vetoed deletion leaves the record valid.
    t.FOnDeleting = [](TXBase&, bool& allow) { allow = false; };
    t.SetDeleted(true);
    EXPECT_FALSE(t.Deleted());
    t.FOnDeleting = nullptr;
    t.SetDeleted(true);
    EXPECT_TRUE(t.Deleted());
    EXPECT_TRUE(t.Modified());
}

// Pack moves the valid records down in order and rewrites the count, but leaves the file its old
// length. The 0x1A marker goes right after the last kept record, at HeaderLen + kept · 4, a 4-byte
// record being the flag plus 3.
TEST_F(XBaseTest, PackKeepsValidRecordsInOrder) {
    struct Case {
        std::set<int> deleted;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {{2, 4}, {"1", "3", "5"}},
        {{1, 2}, {"3", "4", "5"}},
        {{1, 2, 3, 4, 5}, {}},
        {{}, {"1", "2", "3", "4", "5"}},
    };
    for (const Case& c : cases) {
        TXBase t;
        CreateTable(t, Path("pack.dbf"), {{"K", 'C', 3, 0}});
        for (int k = 1; k <= 5; ++k) {
            AppendRow(t, {std::to_string(k)});
            t.SetDeleted(c.deleted.count(k) > 0);
            t.PostChanges();
        }
        const std::size_t sizeBefore = ReadBytes(Path("pack.dbf")).size();
        t.Pack();
        EXPECT_EQ(t.NumRecords(), c.kept.size());
        std::vector<std::string> got;
        for (std::uint32_t k = 1; k <= t.NumRecords(); ++k) {
            t.GotoRecord(k);
            EXPECT_FALSE(t.Deleted());
            got.push_back(t.GetFieldByNumber(1));
        }
        EXPECT_EQ(got, c.kept);
        t.SetActive(false);
        const std::string b = ReadBytes(Path("pack.dbf"));
        EXPECT_EQ(b.size(), sizeBefore); // not shortened
        EXPECT_EQ(U32(b, 4), c.kept.size());
        EXPECT_EQ(b[t.Header().HeaderLen + c.kept.size() * 4], '\x1A');
    }
}

TEST_F(XBaseTest, MemosReadBackWhole) {
    TXBase t;
    CreateTable(t, Path("m.dbf"), {{"ID", 'N', 3, 0}, {"NOTES", 'M', 10, 0}});
    EXPECT_EQ(t.Header().VersionNumber, 0x83);
    ASSERT_TRUE(t.HasMemoFile());
    // Lengths around the block size; 510 puts the terminator exactly at a block's end,
    // 511 splits it across two blocks.
    const std::size_t lengths[] = {1000, 510, 511, 512, 0, 3};
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < std::size(lengths); ++i) {
        std::string text(lengths[i], static_cast<char>('a' + i));
        if (!text.empty()) text.front() = '\xE9';
        texts.push_back(text);
        AppendRow(t, {std::to_string(i), text});
    }
    t.SetActive(false);
    // Closing and reopening makes the reads below go through the files.
    t.SetActive(true);
    // A memo starts on a block boundary and holds its text plus two 0x1A bytes, taking (length + 2
    // + 511) / 512 blocks. 1000 takes 2 at block 1, 510 takes 1 at block 3, 511 and 512 take 2
    // each at blocks 4 and 6, and 0 and 3 take 1 each at blocks 8 and 9, leaving 10 free.
    std::uint32_t expectBlock = 1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        t.GotoRecord(static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(t.GetFieldByNumber(2), texts[i]) << lengths[i];
        // Record i sits at HeaderLen + i · 14 (flag, 3-byte ID, 10-byte memo field). substr(4) is
        // the memo field, holding the block number right-aligned.
        const std::string rec = ReadBytes(Path("m.dbf")).substr(t.Header().HeaderLen + i * 14, 14);
        EXPECT_EQ(rec.substr(4),
                  std::string(10 - std::to_string(expectBlock).size(), ' ') + std::to_string(expectBlock));
        expectBlock += static_cast<std::uint32_t>((lengths[i] + 2 + 511) / 512);
    }
    const std::string dbt = ReadBytes(Path("m.dbt"));
    // Block 0 of the .dbt is its header, with the next free block at 0 and the block size 512 at
    // 4. The first memo's two terminators follow its 1000 bytes.
    EXPECT_EQ(U32(dbt, 0), expectBlock);
    EXPECT_EQ(U32(dbt, 4), 512u);
    EXPECT_EQ(dbt.substr(512 + 1000, 2), "\x1A\x1A");
}

TEST_F(XBaseTest, MemosFromOtherWriters) {
    // A table written elsewhere: memo 1 is 511 bytes, so its terminator straddles blocks
    // 1 and 2; memo 3 follows at once. Memo 4 has soft line breaks and ends with a single
    // 0x1A. Memos 5 and 6 hold single 0x1A bytes as text before their terminator, the
    // second one split between blocks 6 and 7. The header's next block is 0, which must
    // not send new memos over block 0.
    std::string dbt(512, '\0');
    dbt += std::string(511, 'x') + "\x1A\x1A";
    dbt.resize(3 * 512, '\0');
    dbt += std::string("one\x8Dtwo\x1A");
    dbt.resize(4 * 512, '\0');
    dbt += std::string("four\r\nlines\x1A\x1A");
    dbt.resize(5 * 512, '\0');
    dbt += std::string("abc\x1A"
                       "def\x1A\x1A");
    dbt.resize(6 * 512, '\0');
    const std::string split = "p\x1Aq" + std::string(508, 'y');
    dbt += split + "\x1A\x1A";
    WriteBytes(Path("o.dbt"), dbt);

    TXBase t;
    CreateTable(t, Path("o.dbf"), {{"NOTES", 'M', 10, 0}});
    // The prepared memo file is written again after CreateTable, while the table is closed, and
    // the table is reopened on it.
    t.SetActive(false);
    WriteBytes(Path("o.dbt"), dbt);
    t.SetActive(true);
    // Each appended row gets its memo field patched on disk: the last record's 10 bytes sit just
    // before the final 0x1A. The values 0, empty, -2, x and 99 (past the file) name no memo, and
    // each reads as "".
    for (const char* block : {"1", "3", "4", "5", "6", "0", "", "-2", "x", "99"}) {
        AppendRow(t, {});
        t.SetActive(false);
        std::string b = ReadBytes(Path("o.dbf"));
        std::string field = std::string(10 - std::strlen(block), ' ') + block;
        b.replace(b.size() - 1 - 10, 10, field);
        WriteBytes(Path("o.dbf"), b);
        t.SetActive(true);
    }
    // 0x8D reads as a carriage return. A 0x1A followed by text stays in the memo, while one
    // followed by 0x1A or by zero padding ends it.
    const std::string expected[] = {std::string(511, 'x'),
                                    "one\rtwo",
                                    "four\r\nlines",
                                    "abc\x1A"
                                    "def",
                                    split,
                                    "",
                                    "",
                                    "",
                                    "",
                                    ""};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        t.GotoRecord(static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(t.GetFieldByNumber(1), expected[i]) << i;
    }
    // A new memo goes after everything the file holds.
    AppendRow(t, {"new"});
    EXPECT_EQ(t.GetFieldByNumber(1), "new");
    // Record 11 starts at HeaderLen + 10·11, and +1 skips its flag.
    EXPECT_EQ(ReadBytes(Path("o.dbf")).substr(t.Header().HeaderLen + 10 * 11 + 1, 10), "         8");
    t.GotoRecord(3);
    EXPECT_EQ(t.GetFieldByNumber(1), "four\r\nlines");
}

TEST_F(XBaseTest, ADamagedNextFreeBlockIsRefused) {
    TXBase t;
    CreateTable(t, Path("d.dbf"), {{"NOTES", 'M', 10, 0}});
    AppendRow(t, {"first"});
    t.SetActive(false);
    std::string dbt = ReadBytes(Path("d.dbt"));
    const std::size_t size = dbt.size();
    // The next free block as far as the file and one block more is still taken.
    const auto setNext = [&](std::uint32_t next) {
        for (int k = 0; k < 4; ++k)
            dbt[static_cast<std::size_t>(k)] = static_cast<char>((next >> (8 * k)) & 0xFF);
        WriteBytes(Path("d.dbt"), dbt);
    };
    // A next block near 2^32 is refused with a memo error, and the file grows by at most one
    // block.
    setNext(0xFFFFFFF0u);
    t.SetActive(true);
    t.GotoRecord(1);
    EXPECT_EQ(ErrorOf([&] { AppendRow(t, {"second"}); }), kXBaseMemoError);
    t.SetActive(false);
    EXPECT_LE(std::filesystem::file_size(Path("d.dbt")), size + 512);
    // One block past the end of the file is accepted, and the new memo reads back.
    setNext(static_cast<std::uint32_t>((size + 511) / 512 + 1));
    t.SetActive(true);
    AppendRow(t, {"third"});
    EXPECT_EQ(t.GetFieldByNumber(1), "third");
}

TEST_F(XBaseTest, MemoFieldWithoutMemoFile) {
    TXBase t;
    CreateTable(t, Path("n.dbf"), {{"NOTES", 'M', 10, 0}});
    AppendRow(t, {"text"});
    t.SetActive(false);
    // Without its .dbt the table still opens. Memo reads and writes then throw, and no new .dbt
    // appears.
    std::filesystem::remove(Path("n.dbt"));
    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    EXPECT_FALSE(t.HasMemoFile());
    EXPECT_EQ(ErrorOf([&] { t.GetFieldByNumber(1); }), kXBaseMemoError);
    EXPECT_EQ(ErrorOf([&] { t.PutFieldByNumber(1, "more"); }), kXBaseWriteError);
    EXPECT_FALSE(std::filesystem::exists(Path("n.dbt")));
}

// Hand-made table bytes, broken one way at a time.
std::string ValidTable() {
    // A minimal valid table: version 3, 2 records, a header of 97 = 32 + 2·32 + 1, and records of
    // 9 = flag + C3 + N5.
    std::string b(32, '\0');
    b[0] = 3;
    b[4] = 2;                     // two records
    b[8] = static_cast<char>(97); // 2 fields: 32 * 2 + 33
    b[10] = 9;                    // 1 + 3 + 5
    // Only name, type and length are set; the position and decimals bytes stay zero.
    auto descriptor = [](const char* name, char type, int len) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[16] = static_cast<char>(len);
        return d;
    };
    b += descriptor("ABC", 'C', 3) + descriptor("NUM", 'N', 5);
    b += '\x0D';
    b += " xyz   12";
    b += " uvw  345";
    b += '\x1A';
    return b;
}

TEST_F(XBaseTest, RefusesMalformedTables) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> breakIt;
        std::string error;
    };
    auto set16 = [](std::string& b, std::size_t at, int v) {
        b[at] = static_cast<char>(v & 0xFF);
        b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    // Each case breaks one thing. Header faults and length mismatches give the header error on
    // open, while a file that cuts the first record short gives a read error. Record length 8 is
    // less than 1 + 3 + 5, 10001 is past the 10000 limit, and offset 80 is the second field's
    // length byte.
    const Case cases[] = {
        {"valid", [](std::string&) {}, ""},
        {"empty file", [](std::string& b) { b.clear(); }, std::string(kXBaseHeaderError)},
        {"short header", [](std::string& b) { b.resize(20); }, std::string(kXBaseHeaderError)},
        {"descriptors cut", [](std::string& b) { b.resize(70); }, std::string(kXBaseHeaderError)},
        {"dBASE 7", [](std::string& b) { b[0] = 0x04; }, std::string(kXBaseHeaderError)},
        {"dBASE 7 memo", [](std::string& b) { b[0] = static_cast<char>(0x8C); },
         std::string(kXBaseHeaderError)},
        {"header length 0", [&](std::string& b) { set16(b, 8, 0); }, std::string(kXBaseHeaderError)},
        {"no descriptor", [](std::string& b) { b[32] = 0x0D; }, std::string(kXBaseHeaderError)},
        {"header past end", [&](std::string& b) { set16(b, 8, 60000); }, std::string(kXBaseHeaderError)},
        {"record too short", [&](std::string& b) { set16(b, 10, 8); }, std::string(kXBaseHeaderError)},
        {"record length 0", [&](std::string& b) { set16(b, 10, 0); }, std::string(kXBaseHeaderError)},
        {"record over capacity", [&](std::string& b) { set16(b, 10, 10001); },
         std::string(kXBaseHeaderError)},
        {"field longer than record", [](std::string& b) { b[64 + 16] = static_cast<char>(200); },
         std::string(kXBaseHeaderError)},
        {"first record cut", [](std::string& b) { b.resize(97 + 4); }, std::string(kXBaseReadError)},
        {"more fields than allowed",
         [&](std::string& b) {
             // Copies the second descriptor 1001 times with length 1. The header length of 32·1001
             // + 33 and the record length of 1002 then agree with the fields, so only their number
             // is out of bounds.
             std::string d = b.substr(32, 32);
             d[16] = 1;
             std::string block;
             for (int i = 0; i < 1001; ++i)
                 block += d;
             b = b.substr(0, 32) + block + '\x0D' + std::string(1002, ' ');
             set16(b, 8, 32 * 1001 + 33);
             set16(b, 10, 1002);
         },
         std::string(kXBaseHeaderError)},
    };
    for (const Case& c : cases) {
        std::string b = ValidTable();
        c.breakIt(b);
        WriteBytes(Path("bad.dbf"), b);
        TXBase t;
        t.SetFilename(Path("bad.dbf"));
        EXPECT_EQ(ErrorOf([&] { t.SetActive(true); }), c.error) << c.what;
        // A table that failed to open stays closed, and its field reads give "".
        EXPECT_EQ(t.IsOpen(), c.error.empty()) << c.what;
        EXPECT_EQ(t.GetFieldByNumber(1), c.error.empty() ? "xyz" : "") << c.what;
    }
}

TEST_F(XBaseTest, ReadsWhatOtherWritersLeave) {
    // Padding after the terminator, a longer record than the fields need, a name with
    // bytes after its zero, and descriptor positions that are wrong.
    std::string b = ValidTable();
    b[32 + 4] = 'Q'; // "ABC\0Q..."
    b[32 + 12] = 99; // position ignored
    b[10] = 10;      // record length 10: one spare byte per record
    std::string records = " xyz   12!" + std::string(" uvw  345!") + "\x1A";
    b = b.substr(0, 97) + std::string(263, '\0') + records;
    b[8] = static_cast<char>((97 + 263) & 0xFF);
    b[9] = static_cast<char>((97 + 263) >> 8);
    WriteBytes(Path("other.DBF"), b);

    TXBase t;
    t.SetFilename(Path("other.DBF"));
    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    EXPECT_EQ(t.NumFields(), 2);
    EXPECT_EQ(t.GetFieldName(1), "ABC");
    EXPECT_EQ(t.GetFieldByName("abc"), "xyz");
    t.GotoNext();
    EXPECT_EQ(t.GetFieldByNumber(2), "  345");

    // A record the file does not hold: the error, and the old record stays current.
    b[4] = 3;
    WriteBytes(Path("other.DBF"), b);
    t.SetActive(true);
    t.GotoRecord(2);
    EXPECT_EQ(ErrorOf([&] { t.GotoRecord(3); }), kXBaseReadError);
    EXPECT_EQ(t.CurrentRecord(), 2u);
    EXPECT_EQ(t.GetFieldByNumber(1), "uvw");
    EXPECT_EQ(ErrorOf([&] { t.GotoNext(); }), kXBaseReadError);
    EXPECT_EQ(t.GetFieldByNumber(1), "uvw");
    // Neither appending nor packing touches such a table.
    t.SetDeleted(true);
    t.PostChanges();
    EXPECT_EQ(ErrorOf([&] { t.AppendBlank(); }), kXBaseWriteError);
    EXPECT_EQ(ErrorOf([&] { t.Pack(); }), kXBaseReadError);
    EXPECT_EQ(t.NumRecords(), 3u);
    const std::string after = ReadBytes(Path("other.DBF"));
    EXPECT_EQ(after.size(), b.size());
    EXPECT_EQ(after.substr(32), b.substr(32).replace(360 - 32 + 10, 1, "*"));
}

TEST_F(XBaseTest, FileNames) {
    // The folder name holds a dot, so only the file's own extension may be treated as one.
    std::filesystem::create_directories(dir / "run.v2");
    const std::string folder = Path("run.v2");
    struct Case {
        std::string given, stem, dataFile;
    };
    // FileName is the path without its last extension. DataFileName adds .dbf, keeps an upper-case
    // .DBF as given, and replaces any other extension.
    const Case cases[] = {
        {folder + "/table.dbf", folder + "/table", folder + "/table.dbf"},
        {folder + "/table", folder + "/table", folder + "/table.dbf"},
        {folder + "/table.txt", folder + "/table", folder + "/table.dbf"},
        {folder + "/TABLE.DBF", folder + "/TABLE", folder + "/TABLE.DBF"},
        {folder + "/a.b.dbf", folder + "/a.b", folder + "/a.b.dbf"},
    };
    for (const Case& c : cases) {
        TXBase t;
        t.SetFilename(c.given);
        EXPECT_EQ(t.FileName(), c.stem) << c.given;
        EXPECT_EQ(t.DataFileName(), c.dataFile) << c.given;
    }

    // A missing table leaves the engine inactive without an error.
    TXBase none;
    none.SetFilename(folder + "/missing.dbf");
    EXPECT_EQ(ErrorOf([&] { none.SetActive(true); }), "");
    EXPECT_FALSE(none.IsOpen());

    // Upper-case names are found as they are, memo file included.
    TXBase t;
    // An upper-case table gets an upper-case memo file, and opening by the bare stem finds both.
    CreateTable(t, folder + "/UPPER.DBF", {{"M", 'M', 10, 0}});
    AppendRow(t, {"memo text"});
    t.SetActive(false);
    EXPECT_TRUE(std::filesystem::exists(folder + "/UPPER.DBT"));
    TXBase again;
    again.SetFilename(folder + "/UPPER");
    again.SetActive(true);
    ASSERT_TRUE(again.IsOpen());
    EXPECT_EQ(again.GetFieldByNumber(1), "memo text");
    // Renaming an active table reopens it under the new name.
    std::filesystem::copy_file(folder + "/UPPER.DBF", folder + "/copy.dbf");
    std::filesystem::copy_file(folder + "/UPPER.DBT", folder + "/copy.dbt");
    // SetFilename on an open table switches it to the copied files.
    again.SetFilename(folder + "/copy.dbf");
    EXPECT_TRUE(again.IsOpen());
    EXPECT_EQ(again.GetFieldByNumber(1), "memo text");
}

TEST_F(XBaseTest, CreationLimits) {
    TXBase t;
    t.SetFilename(Path("limits.dbf"));
    // With no fields defined there is nothing to write. Field numbers must run on from 1 without
    // gaps, and lengths run from 1 to 255.
    EXPECT_EQ(ErrorOf([&] { t.BuildWriteHeader(); }), kXBaseBadFieldNumber);
    EXPECT_EQ(ErrorOf([&] { t.BuildFieldStructure(2, 5, 0, "GAP", 'C'); }), kXBaseBadFieldNumber);
    EXPECT_EQ(ErrorOf([&] { t.BuildFieldStructure(1, 0, 0, "ZERO", 'C'); }), kXBaseOverflow);
    EXPECT_EQ(ErrorOf([&] { t.BuildFieldStructure(1, 256, 0, "WIDE", 'C'); }), kXBaseOverflow);
    for (int i = 1; i <= 40; ++i)
        t.BuildFieldStructure(i, 255, 0, "F" + std::to_string(i), 'C');
    // 40 fields of 255 make a record of 1 + 10200 = 10201 bytes, over the limit, so no file is
    // written.
    EXPECT_EQ(ErrorOf([&] { t.BuildWriteHeader(); }), kXBaseOverflow); // 1 + 40 * 255 > 10000
    EXPECT_FALSE(std::filesystem::exists(Path("limits.dbf")));
    // Starting again from field 1 replaces the structure.
    t.BuildFieldStructure(1, 4, 0, "ONLY", 'c');
    t.BuildWriteHeader();
    EXPECT_EQ(t.NumFields(), 1);
    EXPECT_EQ(t.Header().RecordLen, 5);
    EXPECT_EQ(t.GetFieldType(1), 1);
}

} // namespace
} // namespace zr
