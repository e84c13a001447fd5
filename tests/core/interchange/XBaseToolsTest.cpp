// dBASE tables exchanged with other programs: shapelib's dbfdump and dbfinfo, GDAL's
// ogrinfo and ogr2ogr, and the Python readers and writers dbfread and dbf. Each check is
// skipped when its program is not installed (scripts/setup installs them all).
#include "base/CodePage.h"
#include "interchange/XBase.h"

#include "core/interchange/XBaseTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zr {
namespace {

using namespace xbasetest;

const std::string kPython = "/usr/bin/python3";
// ZR_TEST_DATA_DIR must be defined when this file is compiled. The trailing slash lets script
// names such as read_table.py be appended directly.
const std::string kScripts = std::string(ZR_TEST_DATA_DIR) + "/xbase/";

// Runs a shell command; its standard output, or nullopt when it fails.
std::optional<std::string> RunTool(const std::string& command) {
    // Standard error is sent to /dev/null, so only standard output is collected. If the pipe
    // cannot be opened, the result is nullopt before anything runs.
    std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return std::nullopt;
    std::string out;
    std::array<char, 4096> buf;
    std::size_t n;
    // Output is read in 4096-byte chunks until fread returns 0, which happens at end of stream or
    // on a read error.
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    const int status = ::pclose(p);
    // A nonzero exit, termination by a signal, or a pclose failure all count as failure, and any
    // output already read is dropped. For example, a python -c 'import x' that exits with 1 gives
    // nullopt.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return out;
}

bool HaveProgram(const std::string& path) {
    // X_OK requires execute permission, so a file that exists but cannot be executed counts as not
    // installed.
    return ::access(path.c_str(), X_OK) == 0;
}

bool HavePythonModule(const std::string& module) {
    // The interpreter is checked first, so a missing python3 skips the test without spawning a
    // shell. The module name goes unquoted inside the single-quoted -c argument.
    return HaveProgram(kPython) && RunTool(kPython + " -c 'import " + module + "'").has_value();
}

// These macros expand to a bare if statement, and GTEST_SKIP returns from the enclosing function.
// They therefore have to open a test body, before any table is written.
#define REQUIRE_PROGRAM(path)                                                                                \
    if (!HaveProgram(path)) GTEST_SKIP() << path << " is not installed"
#define REQUIRE_MODULE(name)                                                                                 \
    if (!HavePythonModule(name)) GTEST_SKIP() << "python3-" << name << " is not installed"

// The text is split on '\n' only. A final newline adds no empty entry, inner blank lines give
// empty strings, and carriage returns stay in the lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only spaces are trimmed, not tabs or newlines, and an empty or all-space string gives "". For
// example, "  ab " gives a=2 and last=3, so substr(2, 2) is "ab".
std::string Trim(std::string s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A JSON string literal of UTF-8 text, as Python's json module writes it with
// ensure_ascii off.
std::string Json(const std::string& utf8) {
    // Only quote, backslash, CR and LF are escaped. Every other byte is copied as it is, so UTF-8
    // sequences pass through unchanged.
    std::string r = "\"";
    for (char c : utf8) {
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\r':
            r += "\\r";
            break;
        case '\n':
            r += "\\n";
            break;
        default:
            r += c;
        }
    }
    return r + "\"";
}

// The table every reader gets from us: an 11-character field name, right-aligned
// numbers, left-aligned text with Windows-1252 characters, dates, logicals, memos of
// 1000 and 511 characters and an empty one, and one deleted record.
struct OurTable {
    // NOTES is width 10 because a memo field holds only a block reference. The text itself goes to
    // the memo file.
    std::vector<FieldDef> fields = {{"ELEVENCHARS", 'C', 12, 0}, {"AMOUNT", 'N', 10, 2},
                                    {"COUNT", 'N', 5, 0},        {"WHEN", 'D', 8, 0},
                                    {"FLAG", 'L', 1, 0},         {"NOTES", 'M', 10, 0}};
    std::vector<std::vector<std::string>> rows;
    // These are the memo block numbers dbfdump is expected to print for each row, in row order.
    // The shapelib check compares them in place of the memo text.
    std::vector<std::string> memoBlocks = {"1", "3", "5", "6"};

    OurTable() {
        std::string thousand;
        for (int i = 0; i < 1000; ++i)
            thousand += static_cast<char>('a' + i % 26);
        // Values are given in field order. Row 2 holds Windows-1252 bytes, row 3 has a leading
        // blank, an empty date, a '?' logical and an empty memo, and row 4 is marked deleted by
        // Write.
        rows = {{"Alpha", "12.5", "42", "20210704", "T", thousand},
                {"B\xE9\x80 \xFCn\xEF", "-3.25", "-7", "19991231", "F", "\xE9" + std::string(510, 'y')},
                {" lead", "0.5", "0", "", "?", ""},
                {"gone", "1.75", "1", "20000101", "T", "deleted"}};
    }

    void Write(const std::string& path) const {
        TXBase t;
        CreateTable(t, path, fields);
        for (const auto& row : rows)
            AppendRow(t, row);
        // AppendRow moves to each new record, so the cursor is on the fourth row ("gone"). That is
        // the record every reader expects to be deleted, at index 3.
        t.SetDeleted(true);
        t.PostChanges();
        // The table is closed here, before any external program opens the file.
        t.SetActive(false);
    }
};

using XBaseToolsTest = ScratchFolder;

TEST_F(XBaseToolsTest, ShapelibReadsOurTable) {
    REQUIRE_PROGRAM("/usr/bin/dbfdump");
    REQUIRE_PROGRAM("/usr/bin/dbfinfo");
    const OurTable ours;
    ours.Write(Path("ours.dbf"));

    const auto info = RunTool("/usr/bin/dbfinfo " + Path("ours.dbf"));
    ASSERT_TRUE(info);
    // The two spaces match dbfinfo's output, and the counts are 6 fields and all 4 records,
    // including the deleted one.
    EXPECT_NE(info->find("6 Columns,  4 Records in file"), std::string::npos) << *info;
    for (const FieldDef& f : ours.fields) {
        // For AMOUNT this gives "(10,2)".
        const std::string size = "(" + std::to_string(f.length) + "," + std::to_string(f.decimals) + ")";
        bool found = false;
        for (const std::string& line : Lines(*info))
            found =
                found || (Trim(line).rfind(f.name + "\t", 0) == 0 && line.find(size) != std::string::npos);
        EXPECT_TRUE(found) << f.name << " " << size << "\n" << *info;
    }

    // dbfdump -m -r: "Record: k", then "NAME: raw value" per field, "(DELETED)" after a
    // deleted record. Memo fields show their block numbers.
    const auto dump = RunTool("/usr/bin/dbfdump -m -r " + Path("ours.dbf"));
    ASSERT_TRUE(dump);
    std::vector<std::map<std::string, std::string>> records;
    std::vector<bool> deleted;
    for (const std::string& line : Lines(*dump)) {
        // Each "Record: " line opens a new map. Its deleted flag stays false unless a "(DELETED)"
        // line follows before the next record.
        if (line.rfind("Record: ", 0) == 0) {
            records.emplace_back();
            deleted.push_back(false);
        } else if (line == "(DELETED)") {
            deleted.back() = true;
        } else if (const auto colon = line.find(": "); colon != std::string::npos && !records.empty()) {
            records.back()[line.substr(0, colon)] = Trim(line.substr(colon + 2));
        }
    }
    // dbfdump lists deleted records as well, so all four rows must be present.
    ASSERT_EQ(records.size(), ours.rows.size()) << *dump;
    for (std::size_t r = 0; r < ours.rows.size(); ++r) {
        EXPECT_EQ(deleted[r], r == 3) << r;
        for (std::size_t f = 0; f < ours.fields.size(); ++f) {
            // Expected text is trimmed like the parsed values, so " lead" becomes "lead" and the
            // empty date compares as "".
            std::string expected = Trim(ours.rows[r][f]);
            if (ours.fields[f].type == 'M') expected = ours.memoBlocks[r];
            EXPECT_EQ(records[r][ours.fields[f].name], expected) << r << " " << ours.fields[f].name;
        }
    }
}

TEST_F(XBaseToolsTest, GdalReadsOurTable) {
    REQUIRE_PROGRAM("/usr/bin/ogrinfo");
    const OurTable ours;
    ours.Write(Path("ours.dbf"));
    const auto out = RunTool("/usr/bin/ogrinfo -ro -al -q -oo ENCODING=CP1252 " + Path("ours.dbf"));
    ASSERT_TRUE(out);
    // "  NAME (Kind) = value" lines, one feature after another; empty values are left out
    // and text loses its leading blanks.
    std::vector<std::map<std::string, std::string>> features;
    for (const std::string& line : Lines(*out)) {
        if (line.rfind("OGRFeature(", 0) == 0) features.emplace_back();
        const auto eq = line.find(") = ");
        const auto open = line.find(" (");
        // Only two-space-indented lines inside a feature, with " (" before ") = ", are taken.
        // Header lines and geometry-less summary lines are skipped.
        if (features.empty() || line.rfind("  ", 0) != 0 || eq == std::string::npos || open > eq) continue;
        // The field name is the trimmed text before " (". The value is everything after ") = ",
        // left untrimmed.
        features.back()[Trim(line.substr(0, open))] = line.substr(eq + 4);
    }
    // The deleted record is not a feature.
    ASSERT_EQ(features.size(), 3u) << *out;
    // AMOUNT is shown with its two declared decimals ("12.50"), dates get slashes, and the third
    // feature has no WHEN because its date is empty.
    const std::vector<std::map<std::string, std::string>> expected = {
        {{"ELEVENCHARS", "Alpha"},
         {"AMOUNT", "12.50"},
         {"COUNT", "42"},
         {"WHEN", "2021/07/04"},
         {"FLAG", "T"},
         {"NOTES", "1"}},
        {{"ELEVENCHARS", "B\u00e9\u20ac \u00fcn\u00ef"},
         {"AMOUNT", "-3.25"},
         {"COUNT", "-7"},
         {"WHEN", "1999/12/31"},
         {"FLAG", "F"},
         {"NOTES", "3"}},
        {{"ELEVENCHARS", "lead"}, {"AMOUNT", "0.50"}, {"COUNT", "0"}, {"FLAG", "?"}, {"NOTES", "5"}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(features[i], expected[i]) << i;
}

// Writes our table and has a Python reader print it: the fields, then each record as
// JSON, memos read through the memo file.
void CheckPythonReader(const std::string& reader, const std::string& table) {
    const OurTable ours;
    ours.Write(table);
    // The script receives the reader's module name and the table path. It prints one line of field
    // definitions, then one JSON line per record.
    const auto out = RunTool(kPython + " " + kScripts + "read_table.py " + reader + " " + table);
    ASSERT_TRUE(out) << reader;
    const auto lines = Lines(*out);
    // That is one field line plus four records, five lines in all.
    ASSERT_EQ(lines.size(), 1 + ours.rows.size()) << *out;
    std::string fields = "[";
    for (const FieldDef& f : ours.fields)
        fields += std::string(fields.size() > 1 ? ", " : "") + "[" + Json(f.name) + ", " +
                  Json(std::string(1, f.type)) + ", " + std::to_string(f.length) + ", " +
                  std::to_string(f.decimals) + "]";
    EXPECT_EQ(lines[0], fields + "]");
    // These are the number texts each record's AMOUNT and COUNT are expected to have, in place of
    // the row strings.
    const char* numbers[][2] = {{"12.5", "42"}, {"-3.25", "-7"}, {"0.5", "0"}, {"1.75", "1"}};
    for (std::size_t r = 0; r < ours.rows.size(); ++r) {
        const auto& row = ours.rows[r];
        // An empty date and a '?' logical are expected as JSON null. The text and the memo are
        // converted from Windows-1252 before quoting.
        const auto date = row[3].empty() ? std::string("null") : Json(row[3]);
        const auto flag = row[4] == "?" ? std::string("null") : Json(row[4]);
        const std::string expected = std::string("{\"deleted\": ") + (r == 3 ? "true" : "false") +
                                     ", \"values\": [" + Json(Cp1252ToUtf8(row[0])) + ", " +
                                     Json(numbers[r][0]) + ", " + Json(numbers[r][1]) + ", " + date + ", " +
                                     flag + ", " + Json(Cp1252ToUtf8(row[5])) + "]}";
        EXPECT_EQ(lines[1 + r], expected) << reader << " record " << r;
    }
}

TEST_F(XBaseToolsTest, DbfreadReadsOurTable) {
    REQUIRE_MODULE("dbfread");
    CheckPythonReader("dbfread", Path("ours.dbf"));
}

TEST_F(XBaseToolsTest, PythonDbfReadsOurTable) {
    REQUIRE_MODULE("dbf");
    CheckPythonReader("dbf", Path("ours.dbf"));
}

TEST_F(XBaseToolsTest, WeReadPythonDbfTableWithMemos) {
    REQUIRE_MODULE("dbf");
    // The script writes theirs.dbf together with its memo file. A failure of the script stops the
    // test here.
    ASSERT_TRUE(RunTool(kPython + " " + kScripts + "write_db3.py " + Path("theirs.dbf")));
    TXBase t;
    t.SetFilename(Path("theirs.dbf"));
    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    ASSERT_TRUE(t.HasMemoFile());
    // 0x83 is the dBASE III version byte for a table with a memo file.
    EXPECT_EQ(t.Header().VersionNumber, 0x83);
    ASSERT_EQ(t.NumFields(), 5);
    ASSERT_EQ(t.NumRecords(), 3u);
    const char* names[] = {"NAME", "AMOUNT", "WHEN", "FLAG", "NOTES"};
    // The type codes follow the same numbering as the shapelib and GDAL checks below: text 1,
    // dates 2, numbers 3.
    const int types[] = {1, 3, 2, 4, 5}, sizes[] = {11, 10, 8, 1, 10};
    for (int f = 1; f <= 5; ++f) {
        EXPECT_EQ(t.GetFieldName(f), names[f - 1]);
        EXPECT_EQ(t.GetFieldType(f), types[f - 1]);
        EXPECT_EQ(t.GetFieldSize(f), sizes[f - 1]);
    }
    std::string thousand;
    for (int i = 0; i < 1000; ++i)
        thousand += static_cast<char>('a' + i % 26);
    // Numbers come back padded to their width of 10, text and dates come back as stored, and memos
    // come back as full text, including CR LF.
    const std::vector<std::vector<std::string>> expected = {
        {"Alpha", "     12.50", "20210704", "T", std::string(511, 'x')},
        {"B\xE9\x80", "     -3.25", "", "F", thousand},
        {"", "      0.00", "19991231", "?", "two\r\nlines"},
    };
    for (std::size_t r = 0; r < expected.size(); ++r) {
        // Record numbers start at 1.
        t.GotoRecord(static_cast<std::int64_t>(r + 1));
        for (int f = 1; f <= 5; ++f)
            EXPECT_EQ(t.GetFieldByNumber(f), expected[r][f - 1]) << r << " " << f;
    }

    // A memo we add lands after theirs, and they read it back.
    t.GotoRecord(3);
    // The field name is given in lower case, while the table stores NOTES.
    t.PutFieldByName("notes", "added by us");
    t.PostChanges();
    // The table is closed before Python reads it again.
    t.SetActive(false);
    const auto out = RunTool(kPython + " " + kScripts + "read_table.py dbf " + Path("theirs.dbf"));
    ASSERT_TRUE(out);
    const auto lines = Lines(*out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3].find("\"added by us\""), std::string::npos) << lines[3];
    // Record 1's 511-character memo must still end intact, so the added memo did not overwrite it.
    EXPECT_NE(lines[1].find(std::string(511, 'x') + "\""), std::string::npos);
}

TEST_F(XBaseToolsTest, WeReadShapelibTable) {
    REQUIRE_PROGRAM("/usr/bin/dbfcreate");
    REQUIRE_PROGRAM("/usr/bin/dbfadd");
    const std::string table = Path("shp.dbf");
    // -s gives a text field with its width, and -n gives a number with its width and decimals.
    ASSERT_TRUE(RunTool("/usr/bin/dbfcreate " + table + " -s NAME 12 -n VALUE 10 3 -n COUNT 6 0"));
    ASSERT_TRUE(RunTool("/usr/bin/dbfadd " + table + " Alpha 1.5 42"));
    // The printf octal escapes \351 and \200 make the bytes E9 80. The backslashes are doubled for
    // C++.
    ASSERT_TRUE(RunTool("/usr/bin/dbfadd " + table + " \"$(printf 'B\\351\\200')\" -2.125 -7"));
    TXBase t;
    t.SetFilename(table);
    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    EXPECT_EQ(t.GetFieldName(1), "NAME");
    EXPECT_EQ(t.GetFieldType(2), 3);
    ASSERT_EQ(t.NumRecords(), 2u);
    EXPECT_EQ(t.GetFieldByNumber(1), "Alpha");
    // VALUE has 3 decimals, so 1.5 is stored right-aligned as "1.500", and Trim removes the
    // padding.
    EXPECT_EQ(Trim(t.GetFieldByNumber(2)), "1.500");
    EXPECT_EQ(Trim(t.GetFieldByNumber(3)), "42");
    t.GotoNext();
    EXPECT_EQ(t.GetFieldByNumber(1), "B\xE9\x80");
    EXPECT_EQ(Trim(t.GetFieldByNumber(2)), "-2.125");
    EXPECT_EQ(Trim(t.GetFieldByNumber(3)), "-7");
}

TEST_F(XBaseToolsTest, WeReadGdalTable) {
    REQUIRE_PROGRAM("/usr/bin/ogr2ogr");
    // The CSV is UTF-8 from the source literal. ENCODING=CP1252 has ogr2ogr store the name as E9
    // 80, and AUTODETECT_TYPE turns VALUE and WHEN into number and date fields.
    WriteBytes(Path("in.csv"), "NAME,VALUE,WHEN\n\"Bé€\",12.5,2021/07/04\nAlpha,-3,\n");
    const std::string table = Path("gdal.dbf");
    ASSERT_TRUE(RunTool("/usr/bin/ogr2ogr -f 'ESRI Shapefile' -lco ENCODING=CP1252 -oo AUTODETECT_TYPE=YES " +
                        table + " " + Path("in.csv")));
    TXBase t;
    t.SetFilename(table);
    t.SetActive(true);
    ASSERT_TRUE(t.IsOpen());
    ASSERT_EQ(t.NumFields(), 3);
    EXPECT_EQ(t.GetFieldType(1), 1);
    EXPECT_EQ(t.GetFieldType(2), 3);
    EXPECT_EQ(t.GetFieldType(3), 2);
    ASSERT_EQ(t.NumRecords(), 2u);
    EXPECT_EQ(t.GetFieldByName("name"), "B\xE9\x80");
    // std::stod compares the value without depending on the width or decimals GDAL chose.
    EXPECT_EQ(std::stod(t.GetFieldByName("value")), 12.5);
    EXPECT_EQ(t.GetFieldByName("when"), "20210704");
    t.GotoNext();
    EXPECT_EQ(t.GetFieldByName("name"), "Alpha");
    EXPECT_EQ(std::stod(t.GetFieldByName("value")), -3);
    // GDAL writes an empty date as zeros; the engine gives the text as stored.
    EXPECT_EQ(t.GetFieldByName("when"), "00000000");
}

} // namespace
} // namespace zr
