// dBASE tables and their memo files as other programs write them. The input holds
// both files: two bytes (little-endian) give the length of the table, the table
// follows, and the rest is the memo file. The table is opened, walked both ways with
// and without skipping deleted records, every field is read, written back and read
// again, and the table is packed.
#include "base/Numbers.h"
#include "interchange/XBase.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

// A scratch folder of this process, removed when it exits. The name is kept on the
// heap so that it outlives the other statics.
const std::string& Folder() {
    static const std::string* folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        base /= "zr-xbase-fuzz-" + std::to_string(::getpid());
        std::filesystem::create_directories(base, ec);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return new std::string(base.string());
    }();
    return *folder;
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ReadAllFields(zr::TXBase& t) {
    for (int f = 1; f <= t.NumFields(); ++f) {
        try {
            const std::string text = t.GetFieldByNumber(f);
            if (t.GetFieldType(f) == 5) continue;
            // A value read fits its field when written back, and reads back the same
            // (numbers may move to the right).
            t.PutFieldByNumber(f, text);
            if (zr::TrimBlanks(t.GetFieldByNumber(f)) != zr::TrimBlanks(text)) std::abort();
            (void)t.GetFieldByName(t.GetFieldName(f));
        } catch (const zr::EXBaseException&) {
        }
    }
    (void)t.Deleted();
}

void Walk(zr::TXBase& t, bool skipDeleted) {
    t.FSkipDeleted = skipDeleted;
    t.GotoBOF();
    for (std::uint32_t guard = 0; guard <= t.NumRecords(); ++guard) {
        ReadAllFields(t);
        if (t.Eof()) break;
        const std::uint32_t before = t.CurrentRecord();
        t.GotoNext();
        if (t.CurrentRecord() <= before) std::abort();
    }
    t.GotoEOF();
    for (std::uint32_t guard = 0; guard <= t.NumRecords(); ++guard) {
        if (t.Bof() || t.CurrentRecord() == 0) break;
        const std::uint32_t before = t.CurrentRecord();
        t.GotoPrev();
        if (t.CurrentRecord() >= before) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t tableSize = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    if (tableSize > size) tableSize = size;
    const std::string stem = Folder() + "/t";
    WriteFile(stem + ".dbf", data, tableSize);
    WriteFile(stem + ".dbt", data + tableSize, size - tableSize);

    zr::TXBase t;
    t.SetFilename(stem + ".dbf");
    try {
        t.SetActive(true);
    } catch (const zr::EXBaseException&) {
        return 0;
    }
    if (!t.IsOpen()) std::abort();
    try {
        Walk(t, false);
        Walk(t, true);
        if (t.NumRecords() > 0) {
            t.GotoRecord(1);
            t.SetDeleted(true);
            t.PostChanges();
        }
        try {
            t.AppendBlank();
        } catch (const zr::EXBaseException&) {
        }
        t.Pack();
        Walk(t, false);
    } catch (const zr::EXBaseException&) {
    }
    return 0;
}
