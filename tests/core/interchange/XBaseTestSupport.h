#pragma once
// Shared helpers of the dBASE table tests: a scratch folder per test, whole-file
// reads and writes, and tables built through the engine.

#include "interchange/XBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace zr::xbasetest {

struct FieldDef {
    std::string name;
    char type;
    int length;
    int decimals;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The message of the EXBaseException `f` raises, or "" when it raises none.
template <class F> std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const EXBaseException& e) {
        return e.what();
    }
    return {};
}

// Creates the table `name` with `fields`, the way the extract does: header and
// descriptors written, closed, opened again for appending.
inline void CreateTable(TXBase& t, const std::string& name, const std::vector<FieldDef>& fields) {
    t.SetFilename(name);
    for (std::size_t i = 0; i < fields.size(); ++i)
        t.BuildFieldStructure(static_cast<int>(i + 1), fields[i].length, fields[i].decimals, fields[i].name,
                              fields[i].type);
    t.BuildWriteHeader();
    t.WriteFieldStructures(true);
    t.SetActive(true);
}

// Appends one record holding `values`, one per field from field 1, and posts it.
inline void AppendRow(TXBase& t, const std::vector<std::string>& values) {
    const bool move = t.FMoveOnAppend;
    t.FMoveOnAppend = true;
    t.AppendBlank();
    t.FMoveOnAppend = move;
    for (std::size_t i = 0; i < values.size(); ++i)
        t.PutFieldByNumber(static_cast<int>(i + 1), values[i]);
    t.PostChanges();
}

class ScratchFolder : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("zr-xbase-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }
};

} // namespace zr::xbasetest
