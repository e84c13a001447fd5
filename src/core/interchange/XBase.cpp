/*
 * Reads and writes xBase tables: a 32-byte header, a block of 32-byte field descriptors ending in
 * byte 0x0D, then fixed-length records numbered from 1, with memo text kept in a separate file of
 * fixed-size blocks. Open finds the data file, ReadHeader parses and checks the header and
 * descriptors, ComputePositions lays the fields out after the deletion flag byte, and the first
 * record is loaded into FRecordBuffer. Field reads and writes work only on that buffer;
 * PostChanges writes it back along with the memo and table headers. A new table needs
 * BuildFieldStructure calls numbered from 1, then BuildWriteHeader, then WriteFieldStructures.
 * Moves between records pass through the FOnChanging hook and can skip records flagged as deleted.
 */
#include "interchange/XBase.h"

#include "base/Numbers.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

namespace zr {

// A file read and written at explicit 64-bit offsets.
class TXBase::File {
public:
    // Opens an existing file for reading and writing, or for reading only when it may
    // not be written; with `create`, creates it or empties it.
    static std::unique_ptr<File> Open(const std::string& path, bool create) {
        // The constructor is private, so make_unique cannot reach it and the object is built with
        // new here.
        auto f = std::unique_ptr<File>(new File);
        const auto binary = std::ios::binary;
        if (create) {
            // The mode in|out|trunc behaves like the C mode w+: it creates a missing file and
            // empties an existing one.
            f->io.open(path, std::ios::in | std::ios::out | std::ios::trunc | binary);
        } else {
            // The mode in|out behaves like r+ and fails on a missing file. A file that cannot be
            // written is then opened read-only, and later writes to it fail through WriteAt.
            f->io.open(path, std::ios::in | std::ios::out | binary);
            if (!f->io.is_open()) f->io.open(path, std::ios::in | binary);
        }
        if (!f->io.is_open()) return nullptr;
        return f;
    }

    // Bytes actually read: fewer than asked at the end of the file or on failure.
    std::size_t ReadAt(std::uint64_t offset, void* data, std::size_t n) {
        // Larger offsets would turn negative when cast to streamoff.
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) return 0;
        // An earlier short read leaves failbit set, and a stream in a failed state will not seek.
        io.clear();
        io.seekg(static_cast<std::streamoff>(offset));
        if (!io) {
            io.clear();
            return 0;
        }
        io.read(static_cast<char*>(data), static_cast<std::streamsize>(n));
        // gcount still counts the bytes of a read that stopped at end of file. Clearing the state
        // afterwards lets the next call start clean.
        const auto got = static_cast<std::size_t>(io.gcount());
        io.clear();
        return got;
    }

    bool WriteAt(std::uint64_t offset, const void* data, std::size_t n) {
        if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::streamoff>::max())) return false;
        io.clear();
        io.seekp(static_cast<std::streamoff>(offset));
        io.write(static_cast<const char*>(data), static_cast<std::streamsize>(n));
        // Flushing here makes a failed write show up in the stream state checked on the next line.
        io.flush();
        const bool ok = static_cast<bool>(io);
        io.clear();
        return ok;
    }

    // Moves the get position to the end; this is harmless because ReadAt always seeks first. A
    // failed tellg (−1) is reported as size 0.
    std::uint64_t Size() {
        io.clear();
        io.seekg(0, std::ios::end);
        const std::streamoff end = io.tellg();
        io.clear();
        return end < 0 ? 0 : static_cast<std::uint64_t>(end);
    }

private:
    File() = default;
    std::fstream io;
};

namespace {

// Every failure in this file is reported by throwing EXBaseException with one of the kXBase
// messages.
[[noreturn]] void Raise(std::string_view message) {
    throw EXBaseException(std::string(message));
}

// Header integers are little-endian, low byte first: Put16(p, 0x0102) gives p[0] = 0x02 and p[1] =
// 0x01.
void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// tm_year counts years from 1900, and the clamp keeps it within the header's single byte. tm_mon
// counts from 0, hence the +1.
TdbfDate Today() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    TdbfDate d;
    d.Year = static_cast<std::uint8_t>(std::clamp(tm.tm_year, 0, 255));
    d.Month = static_cast<std::uint8_t>(tm.tm_mon + 1);
    d.Day = static_cast<std::uint8_t>(tm.tm_mday);
    return d;
}

// Changes only ASCII letters, whatever the locale.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = Upper(c);
    return r;
}

// Names sit in a fixed array. A name that fills the array has no zero byte, so find returns end
// and the whole array is used.
std::string NameOf(const TFieldDescriptor& f) {
    const auto end = std::find(f.Name.begin(), f.Name.end(), '\0');
    return std::string(f.Name.begin(), end);
}

// Trailing padding of a stored field: blanks, tabs, and the zero bytes some writers pad with.
std::string_view TrimStored(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

// The error_code overload makes a missing or unreachable path give false instead of throwing.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Case-insensitive, so ".dbf", ".DBF" and ".Dbf" all count.
bool IsDbfExtension(std::string_view ext) {
    return UpperText(ext) == ".DBF";
}

// The memo extension matching the letter case of the data file's extension.
std::string MemoExtensionFor(std::string_view dataExt) {
    // A four-character extension keeps its own letter case: ".DBF" gives ".DBT", ".dbf" gives
    // ".dbt" and ".DbF" gives ".DbT". Any other length falls back to ".dbt".
    std::string ext(dataExt);
    if (ext.size() == 4)
        ext[3] = (ext[3] == 'F') ? 'T' : 't';
    else
        ext = ".dbt";
    return ext;
}

} // namespace

TXBase::TXBase() {
    FFields.reserve(16);
}

TXBase::~TXBase() = default;

// ---- names and opening ------------------------------------------------------------

void TXBase::SetFilename(const std::string& name) {
    // Only the file part may carry the extension; folder names may hold dots.
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
    // Example: "maps.v2/roads" has its dot before fileStart, so the whole text is the stem and no
    // extension is taken. "roads.DBF" gives stem "roads" and extension ".DBF". "roads.txt" gives
    // stem "roads" with an empty FExtension, so the ".txt" is dropped.
    const std::size_t dot = name.rfind('.');
    std::string stem = name;
    std::string ext;
    if (dot != std::string::npos && dot >= fileStart) {
        stem = name.substr(0, dot);
        ext = name.substr(dot);
    }
    FFileName = stem;
    FExtension = IsDbfExtension(ext) ? ext : std::string();
    // An active table is reopened under its new name.
    if (FActive) {
        Close();
        Open();
    }
}

// The search order is the given extension, then ".dbf", then ".DBF", which matters on
// case-sensitive file systems. When no file exists, this returns the name a new file would be
// created under.
std::string TXBase::DataFileName() const {
    if (!FExtension.empty()) {
        const std::string given = FFileName + FExtension;
        if (Exists(given)) return given;
    }
    for (const char* ext : {".dbf", ".DBF"})
        if (Exists(FFileName + ext)) return FFileName + ext;
    return FFileName + (FExtension.empty() ? std::string(".dbf") : FExtension);
}

// Turning on an open table closes it and reads it again, so its header and fields are parsed
// afresh.
void TXBase::SetActive(bool on) {
    if (on) {
        if (FIsOpen) Close();
        FActive = true;
        Open();
    } else {
        FActive = false;
        Close();
    }
}

bool TXBase::HasMemoFile() const {
    return MemoFile != nullptr;
}

void TXBase::Open() {
    const std::string path = DataFileName();
    // A missing or unopenable file is not an error here: FIsOpen stays false while FActive remains
    // set.
    if (!Exists(path)) return;
    DBFile = File::Open(path, false);
    if (!DBFile) return;
    try {
        ReadHeader();
        FIsOpen = true;
        FCurrentRecord = 0;
        FModified = false;
        BlankBuffer();
        // Only versions 0x83 and 0x84 have memo fields, so only they look for a memo file. If none
        // is found, the table still opens and MemoFile stays null.
        if (FHeader.VersionNumber == 0x83 || FHeader.VersionNumber == 0x84) OpenMemo(path);
        // An empty table keeps the blank buffer with FCurrentRecord at 0.
        if (FHeader.NumRecords > 0) ReadRecord(1);
    } catch (...) {
        Close();
        throw;
    }
}

void TXBase::OpenMemo(const std::string& dataPath) {
    const std::string dataExt = std::filesystem::path(dataPath).extension().string();
    // The candidate whose case matches the data file comes first, followed by both fixed cases.
    const std::string candidates[] = {FFileName + MemoExtensionFor(dataExt), FFileName + ".dbt",
                                      FFileName + ".DBT"};
    for (const std::string& name : candidates) {
        if (!Exists(name)) continue;
        auto memo = File::Open(name, false);
        if (!memo) continue;
        std::uint8_t block[kMemoBlock];
        // A memo file without a whole header block cannot be trusted with new memos;
        // the table stays usable and its memo fields report the failure when read.
        if (memo->ReadAt(0, block, sizeof block) != sizeof block) return;
        // The memo header block begins with the next free block number, then the block size.
        FDBTHeader.NextBlock = Get32(block);
        FDBTHeader.BlockSize = Get32(block + 4);
        std::memcpy(FDBTHeader.Reserved.data(), block + 8, FDBTHeader.Reserved.size());
        MemoFile = std::move(memo);
        return;
    }
}

void TXBase::Close() {
    // Resetting the pointers closes the files. Edits left in the buffer are not written, and
    // FActive is left as it was.
    DBFile.reset();
    MemoFile.reset();
    FIsOpen = false;
    FModified = false;
    FCurrentRecord = 0;
}

void TXBase::ReadHeader() {
    std::uint8_t h[32];
    if (DBFile->ReadAt(0, h, sizeof h) != sizeof h) Raise(kXBaseHeaderError);
    // The header is parsed into locals and copied to the members only after every check passes, so
    // a rejected file leaves FHeader and FFields as they were.
    THeader header;
    header.VersionNumber = h[0];
    header.LastUpdated = {h[1], h[2], h[3]};
    header.NumRecords = Get32(h + 4);
    header.HeaderLen = Get16(h + 8);
    header.RecordLen = Get16(h + 10);
    header.Reserved = Get16(h + 12);
    header.IncTrans = h[14];
    header.EncFlag = h[15];
    std::memcpy(header.Reserved2.data(), h + 16, 12);
    header.MdxFlag = h[28];
    header.LangDriver = h[29];
    std::memcpy(header.Reserved3.data(), h + 30, 2);

    // The dBASE 7 form has descriptors of another size.
    if (header.VersionNumber == 0x04 || header.VersionNumber == 0x8C) Raise(kXBaseHeaderError);
    // At least 64 bytes of header leaves room for one descriptor after the 32-byte header. At
    // least 2 bytes of record leaves room for the deletion flag plus one field byte.
    if (header.HeaderLen < 64 || header.RecordLen < 2 || header.RecordLen > kMaxRecordLen)
        Raise(kXBaseHeaderError);

    // The descriptor block is read whole, then walked up to the terminator.
    std::vector<std::uint8_t> block(header.HeaderLen - 32u);
    if (DBFile->ReadAt(32, block.data(), block.size()) != block.size()) Raise(kXBaseHeaderError);
    std::vector<TFieldDescriptor> fields;
    // The sum starts at 1 to count the deletion flag byte.
    std::size_t sum = 1;
    // The walk stops at the 0x0D terminator, or when fewer than 32 bytes remain. Example: a header
    // of 97 bytes with two fields gives a 65-byte block, with descriptors at 0 and 32 and the
    // terminator at 64.
    for (std::size_t at = 0; at + 32 <= block.size() && block[at] != 0x0D; at += 32) {
        if (fields.size() == static_cast<std::size_t>(kMaxFields)) Raise(kXBaseHeaderError);
        TFieldDescriptor f;
        std::memcpy(f.Name.data(), &block[at], 11);
        // The name ends at its first zero byte; whatever follows it is not part of it.
        const auto nul = std::find(f.Name.begin(), f.Name.end(), '\0');
        std::fill(nul, f.Name.end(), '\0');
        f.FieldType = static_cast<char>(block[at + 11]);
        // The field offset stored in bytes 12–15 of the descriptor is ignored; ComputePositions
        // derives the positions from the lengths instead.
        f.Length = block[at + 16];
        f.Decimals = block[at + 17];
        sum += f.Length;
        fields.push_back(f);
    }
    // A field total above RecordLen would reach past the buffer. A smaller total is accepted, and
    // the spare bytes at the end of each record go unused.
    if (fields.empty() || sum > header.RecordLen) Raise(kXBaseHeaderError);

    FHeader = header;
    FFields = std::move(fields);
    FNumFields = static_cast<int>(FFields.size());
    ComputePositions();
}

// Positions count from 1, and byte 1 is the deletion flag. Lengths 10 and 5 give positions 2 and
// 12; StoreField and GetFieldByNumber subtract 1 to get buffer indexes.
void TXBase::ComputePositions() {
    std::uint32_t pos = 2;
    for (int i = 0; i < FNumFields; ++i) {
        FFields[i].Position = pos;
        pos += FFields[i].Length;
    }
}

void TXBase::BlankBuffer() {
    // A blank first byte also means "not deleted".
    FRecordBuffer.assign(FHeader.RecordLen, ' ');
}

// ---- creating -------------------------------------------------------------------

void TXBase::BuildFieldStructure(int number, int length, int decimals, const std::string& name, char type) {
    // The number may replace an existing field or add one just past the last. Number 1 always
    // starts a new list, so the calls 1, 2, 3 build three fields, and a later call with 1 discards
    // them.
    if (number < 1 || number > kMaxFields || number > FNumFields + 1) Raise(kXBaseBadFieldNumber);
    if (length < 1 || length > 255 || decimals < 0 || decimals > 255) Raise(kXBaseOverflow);
    if (number == 1) {
        FFields.clear();
        FNumFields = 0;
    }
    TFieldDescriptor f;
    // Names longer than the name slot are cut to fit it.
    const std::size_t n = std::min<std::size_t>(name.size(), f.Name.size());
    std::copy_n(name.begin(), n, f.Name.begin());
    // The type is upper-cased so that a type given as 'm' still counts as a memo in
    // BuildWriteHeader and PutFieldByNumber.
    f.FieldType = Upper(type);
    f.Length = static_cast<std::uint8_t>(length);
    f.Decimals = static_cast<std::uint8_t>(decimals);
    if (number == FNumFields + 1) {
        FFields.push_back(f);
        ++FNumFields;
    } else {
        FFields[number - 1] = f;
    }
}

void TXBase::SetDecimals(int field, int n) {
    const int i = FieldIndex(field);
    if (n < 0 || n > 255) Raise(kXBaseOverflow);
    FFields[i].Decimals = static_cast<std::uint8_t>(n);
}

void TXBase::SetName(int field, const std::string& name) {
    const int i = FieldIndex(field);
    FFields[i].Name.fill('\0');
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 11), FFields[i].Name.begin());
}

void TXBase::BuildWriteHeader() {
    if (FNumFields < 1) Raise(kXBaseBadFieldNumber);
    // The record length starts at 1 for the deletion flag.
    std::size_t recordLen = 1;
    bool memo = false;
    for (int i = 0; i < FNumFields; ++i) {
        recordLen += FFields[i].Length;
        memo = memo || FFields[i].FieldType == 'M';
    }
    if (recordLen > static_cast<std::size_t>(kMaxRecordLen)) Raise(kXBaseOverflow);

    // Any open table is closed first. The files are then created, or emptied if they exist.
    Close();
    const std::string path = FFileName + (FExtension.empty() ? std::string(".dbf") : FExtension);
    DBFile = File::Open(path, true);
    if (!DBFile) Raise(kXBaseWriteError);
    FHeader = THeader{};
    // A table with memo fields gets its memo file, so that they can be written.
    FHeader.VersionNumber = memo ? 0x83 : 3;
    // The header length is 32 header bytes, plus 32 per descriptor, plus the terminator byte:
    // three fields give 129. This must match the block WriteFieldStructures writes next.
    FHeader.HeaderLen = static_cast<std::uint16_t>(32 * FNumFields + 33);
    FHeader.RecordLen = static_cast<std::uint16_t>(recordLen);
    if (memo) {
        MemoFile =
            File::Open(FFileName + MemoExtensionFor(std::filesystem::path(path).extension().string()), true);
        if (!MemoFile) {
            // Closing drops the data file handle before raising, so the object is not left marked
            // open without its memo file.
            Close();
            Raise(kXBaseWriteError);
        }
        FDBTHeader = TDBTHeader{};
        WriteMemoHeader();
    }
    FIsOpen = true;
    FActive = true;
    FCurrentRecord = 0;
    FModified = false;
    BlankBuffer();
    ComputePositions();
    WriteHeader();
}

void TXBase::WriteFieldStructures(bool close) {
    RequireOpen();
    ComputePositions();
    // One 32-byte descriptor per field, then 0x0D, written right after the 32-byte header. Bytes
    // left unset stay zero.
    std::vector<std::uint8_t> block(32 * static_cast<std::size_t>(FNumFields) + 1, 0);
    for (int i = 0; i < FNumFields; ++i) {
        std::uint8_t* d = &block[32 * static_cast<std::size_t>(i)];
        std::memcpy(d, FFields[i].Name.data(), 11);
        d[11] = static_cast<std::uint8_t>(FFields[i].FieldType);
        Put32(d + 12, FFields[i].Position);
        d[16] = FFields[i].Length;
        d[17] = FFields[i].Decimals;
    }
    block.back() = 0x0D;
    if (!DBFile->WriteAt(32, block.data(), block.size())) Raise(kXBaseWriteError);
    // With close, the table is deactivated once the descriptors are written.
    if (close) SetActive(false);
}

void TXBase::WriteHeader() {
    // Every header write stamps today's date, so each append, post and pack updates it.
    FHeader.LastUpdated = Today();
    std::uint8_t h[32] = {};
    h[0] = FHeader.VersionNumber;
    h[1] = FHeader.LastUpdated.Year;
    h[2] = FHeader.LastUpdated.Month;
    h[3] = FHeader.LastUpdated.Day;
    Put32(h + 4, FHeader.NumRecords);
    Put16(h + 8, FHeader.HeaderLen);
    Put16(h + 10, FHeader.RecordLen);
    Put16(h + 12, FHeader.Reserved);
    h[14] = FHeader.IncTrans;
    h[15] = FHeader.EncFlag;
    std::memcpy(h + 16, FHeader.Reserved2.data(), 12);
    h[28] = FHeader.MdxFlag;
    h[29] = FHeader.LangDriver;
    std::memcpy(h + 30, FHeader.Reserved3.data(), 2);
    if (!DBFile->WriteAt(0, h, sizeof h)) Raise(kXBaseWriteError);
}

void TXBase::WriteMemoHeader() {
    // The memo header fills block 0, which WriteMemo never uses for text. Bytes beyond the stored
    // fields are written as zero.
    std::uint8_t block[kMemoBlock] = {};
    Put32(block, FDBTHeader.NextBlock);
    Put32(block + 4, FDBTHeader.BlockSize);
    std::memcpy(block + 8, FDBTHeader.Reserved.data(), FDBTHeader.Reserved.size());
    if (!MemoFile->WriteAt(0, block, sizeof block)) Raise(kXBaseWriteError);
}

// ---- records --------------------------------------------------------------------

void TXBase::RequireOpen() const {
    if (!FIsOpen) Raise(kXBaseNotOpen);
}

std::uint64_t TXBase::RecordOffset(std::uint64_t k) const {
    // Records follow the header directly, numbered from 1: with a 129-byte header and 16-byte
    // records, record 3 starts at 129 + 2 × 16 = 161. 64-bit arithmetic keeps a large k from
    // overflowing.
    return FHeader.HeaderLen + (k - 1) * FHeader.RecordLen;
}

void TXBase::ReadRecord(std::uint32_t k) {
    // The record is read into a temporary first, so a short read leaves the buffer and current
    // record untouched. A successful read replaces any unposted edits.
    std::vector<char> data(FHeader.RecordLen);
    if (DBFile->ReadAt(RecordOffset(k), data.data(), data.size()) != data.size()) Raise(kXBaseReadError);
    FRecordBuffer = std::move(data);
    FCurrentRecord = k;
    FModified = false;
}

void TXBase::WriteRecord(std::uint32_t k, const std::vector<char>& data) {
    if (!DBFile->WriteAt(RecordOffset(k), data.data(), data.size())) Raise(kXBaseWriteError);
}

void TXBase::AppendBlank() {
    RequireOpen();
    // One more record would wrap the 32-bit count.
    if (FHeader.NumRecords == std::numeric_limits<std::uint32_t>::max()) Raise(kXBaseWriteError);
    const std::uint32_t k = FHeader.NumRecords + 1;
    // A table whose file holds fewer records than its header counts would get a gap of
    // missing records before the new one.
    if (DBFile->Size() < RecordOffset(k)) Raise(kXBaseWriteError);
    // The blank record is followed by the 0x1A end-of-file byte. That byte lands where the next
    // append or a later record will write.
    std::vector<char> blank(FHeader.RecordLen + 1u, ' ');
    blank.back() = 0x1A;
    WriteRecord(k, blank);
    FHeader.NumRecords = k;
    try {
        WriteHeader();
    } catch (...) {
        // The in-memory count is restored so that it matches the header still on disk.
        FHeader.NumRecords = k - 1;
        throw;
    }
    // The new record becomes current only with FMoveOnAppend and the hook's consent. Otherwise the
    // previous record stays current, and PostChanges would write that one.
    if (FMoveOnAppend && AllowChange()) ReadRecord(k);
    if (FOnAppended) FOnAppended(*this);
}

int TXBase::FieldIndex(int n) const {
    if (n < 1 || n > FNumFields) Raise(kXBaseBadFieldNumber);
    return n - 1;
}

void TXBase::StoreField(int index, std::string_view text, bool rightAligned) {
    const TFieldDescriptor& f = FFields[index];
    // Text longer than the field is refused, never cut.
    if (text.size() > f.Length) Raise(kXBaseOverflow);
    char* at = FRecordBuffer.data() + (f.Position - 1);
    std::memset(at, ' ', f.Length);
    // The field is blanked, then the text is placed at the left or the right. A 6-byte field
    // holding "42" right-aligned becomes four blanks followed by "42". Only the buffer changes.
    std::memcpy(at + (rightAligned ? f.Length - text.size() : 0), text.data(), text.size());
    FModified = true;
}

void TXBase::PutFieldByNumber(int n, const std::string& text) {
    if (!FIsOpen) return;
    const int i = FieldIndex(n);
    const TFieldDescriptor& f = FFields[i];
    // Memo text is written to the memo file at once, and the field keeps its block number,
    // right-aligned. The advanced next-free block reaches disk only when PostChanges writes the
    // memo header.
    if (f.FieldType == 'M') {
        StoreField(i, WriteMemo(text, f.Length), true);
        return;
    }
    // Trailing blanks are dropped before storing. Numeric fields are right-aligned, and all other
    // fields are left-aligned.
    StoreField(i, TrimRight(text), f.FieldType == 'N');
}

void TXBase::PutFieldByName(const std::string& name, const std::string& text) {
    if (!FIsOpen) return;
    // Names are matched without regard to case. An unknown name raises, but only while the table
    // is open.
    const std::string wanted = UpperText(name);
    for (int i = 0; i < FNumFields; ++i)
        if (UpperText(NameOf(FFields[i])) == wanted) return PutFieldByNumber(i + 1, text);
    Raise(kXBaseBadFieldName);
}

std::string TXBase::GetFieldByNumber(int n) {
    if (!FIsOpen) return {};
    const int i = FieldIndex(n);
    const TFieldDescriptor& f = FFields[i];
    // Trailing padding is removed, while leading blanks stay, so right-aligned numbers keep them.
    const std::string_view stored =
        TrimStored(std::string_view(FRecordBuffer.data() + (f.Position - 1), f.Length));
    if (f.FieldType != 'M') return std::string(stored);
    const auto block = ParseInteger(TrimBlanks(stored));
    // A memo field that holds no positive block number reads as empty text.
    if (!block || *block <= 0) return {};
    return ReadMemo(*block);
}

std::string TXBase::GetFieldByName(const std::string& name) {
    if (!FIsOpen) return {};
    const std::string wanted = UpperText(name);
    for (int i = 0; i < FNumFields; ++i)
        if (UpperText(NameOf(FFields[i])) == wanted) return GetFieldByNumber(i + 1);
    Raise(kXBaseBadFieldName);
}

void TXBase::PostChanges() {
    RequireOpen();
    // Record 0 would fall on the header.
    if (FCurrentRecord < 1 || FCurrentRecord > FHeader.NumRecords) Raise(kXBaseOutOfRange);
    WriteRecord(FCurrentRecord, FRecordBuffer);
    // The memo header is written so that the next-free block advanced by WriteMemo reaches disk.
    if (MemoFile) WriteMemoHeader();
    WriteHeader();
    FModified = false;
}

std::string TXBase::ReadMemo(std::int64_t block) {
    if (!MemoFile) Raise(kXBaseMemoError);
    std::string text;
    // Block numbers whose byte offset would overflow give empty text.
    if (block > std::numeric_limits<std::int64_t>::max() / kMemoBlock) return text;
    std::uint64_t offset = static_cast<std::uint64_t>(block) * kMemoBlock;
    char data[kMemoBlock];
    for (;;) {
        const std::size_t got = MemoFile->ReadAt(offset, data, sizeof data);
        const std::string_view b(data, got);
        // A block holding the terminator 0x1A 0x1A gives what comes before it (a single
        // 0x1A there is text); the pair may also be split between this block's last byte
        // and the next block's first.
        std::size_t pair = b.find("\x1A\x1A");
        // Example of a split pair: a full block whose last byte is 0x1A, followed by a block
        // starting with 0x1A, sets pair to got − 1, so all bytes before that last one are kept.
        if (pair == std::string_view::npos && got == sizeof data && b.back() == '\x1A') {
            char next = 0;
            if (MemoFile->ReadAt(offset + kMemoBlock, &next, 1) == 1 && next == '\x1A') pair = got - 1;
        }
        if (pair != std::string_view::npos) {
            text.append(b.substr(0, pair));
            break;
        }
        // A block without the pair ends at its first 0x1A.
        const std::size_t first = b.find('\x1A');
        text.append(b.substr(0, first == std::string_view::npos ? got : first));
        // Reading stops at a single 0x1A, or at a short block, which marks the end of the file.
        if (first != std::string_view::npos || got < sizeof data) break;
        offset += kMemoBlock;
    }
    // Byte 0x8D in stored text comes back as a carriage return.
    std::replace(text.begin(), text.end(), '\x8D', '\r');
    return text;
}

std::string TXBase::WriteMemo(const std::string& text, std::size_t fieldLength) {
    if (!MemoFile) Raise(kXBaseWriteError);
    // Never write over what the file already holds, whatever its header says.
    const std::uint64_t used = (MemoFile->Size() + kMemoBlock - 1) / kMemoBlock;
    // A next free block far past the end of the file is a damaged header: writing there
    // would make the file as large as the number says.
    if (FDBTHeader.NextBlock > used + 1) Raise(kXBaseMemoError);
    // The new text goes at the header's next block, but never into block 0 (the header) and never
    // before the end of the file.
    const std::uint64_t block = std::max<std::uint64_t>({FDBTHeader.NextBlock, 1, used});
    // The count includes the two terminator bytes, so text exactly one block long takes two
    // blocks.
    const std::uint64_t blocks = (text.size() + 2 + kMemoBlock - 1) / kMemoBlock;
    // The next-free number is stored in 32 bits.
    if (block + blocks > std::numeric_limits<std::uint32_t>::max()) Raise(kXBaseWriteError);
    // The block number must fit the field before the text is written.
    if (IntToStr(static_cast<std::int64_t>(block)).size() > fieldLength) Raise(kXBaseOverflow);
    std::string data = text;
    data += "\x1A\x1A";
    if (!MemoFile->WriteAt(block * kMemoBlock, data.data(), data.size())) Raise(kXBaseWriteError);
    FDBTHeader.NextBlock = static_cast<std::uint32_t>(block + blocks);
    return IntToStr(static_cast<std::int64_t>(block));
}

// ---- field queries ----------------------------------------------------------------

const TFieldDescriptor& TXBase::FieldStruct(int n) const {
    // The error message carries the bad field number.
    if (n < 1 || n > FNumFields) Raise(std::string(kXBaseBadFieldNumber) + ": " + IntToStr(n));
    return FFields[n - 1];
}

// Names are returned upper-cased, whatever case they were stored in.
std::string TXBase::GetFieldName(int n) const {
    return UpperText(NameOf(FieldStruct(n)));
}

int TXBase::GetFieldType(int n) const {
    // C, D, N, L and M map to 1 through 5; any other type letter gives 0.
    switch (FieldStruct(n).FieldType) {
    case 'C':
        return 1;
    case 'D':
        return 2;
    case 'N':
        return 3;
    case 'L':
        return 4;
    case 'M':
        return 5;
    default:
        return 0;
    }
}

int TXBase::GetFieldSize(int n) const {
    return FieldStruct(n).Length;
}

bool TXBase::Deleted() const {
    return FIsOpen && !FRecordBuffer.empty() && FRecordBuffer[0] == '*';
}

void TXBase::SetDeleted(bool on) {
    // FOnDeleting may veto marking a record, but clearing the mark is never asked. A vetoed delete
    // writes a blank, so a record that was already flagged loses its flag. The change stays in the
    // buffer until PostChanges.
    if (!FIsOpen || FRecordBuffer.empty()) return;
    bool allow = true;
    if (on && FOnDeleting) FOnDeleting(*this, allow);
    FRecordBuffer[0] = (on && allow) ? '*' : ' ';
    FModified = true;
}

// ---- navigation -------------------------------------------------------------------

bool TXBase::AllowChange() {
    // Every Goto and refresh asks the hook first. MoveFirst and MoveLast do not, so their callers
    // must.
    bool allow = true;
    if (FOnChanging) FOnChanging(*this, allow);
    return allow;
}

void TXBase::MoveFirst() {
    // Neither this nor MoveLast checks the record count; GotoBOF and GotoEOF do it before calling.
    // With FSkipDeleted, if every record is deleted, the walk ends on the last record anyway.
    ReadRecord(1);
    if (FSkipDeleted)
        while (Deleted() && FCurrentRecord < FHeader.NumRecords)
            ReadRecord(FCurrentRecord + 1);
}

void TXBase::MoveLast() {
    ReadRecord(FHeader.NumRecords);
    if (FSkipDeleted)
        while (Deleted() && FCurrentRecord > 1)
            ReadRecord(FCurrentRecord - 1);
}

void TXBase::GotoBOF() {
    RequireOpen();
    if (FHeader.NumRecords == 0 || !AllowChange()) return;
    MoveFirst();
}

void TXBase::GotoEOF() {
    RequireOpen();
    if (FHeader.NumRecords == 0 || !AllowChange()) return;
    MoveLast();
}

// With FSkipDeleted, a step that finds no valid record ahead stops on the last (or
// first) record, so that Eof (or Bof) ends a walk; a step never moves backwards.
void TXBase::GotoNext() {
    RequireOpen();
    if (FCurrentRecord >= FHeader.NumRecords || !AllowChange()) return;
    ReadRecord(FCurrentRecord + 1);
    if (FSkipDeleted)
        while (Deleted() && FCurrentRecord < FHeader.NumRecords)
            ReadRecord(FCurrentRecord + 1);
}

void TXBase::GotoPrev() {
    RequireOpen();
    if (FCurrentRecord <= 1 || !AllowChange()) return;
    ReadRecord(FCurrentRecord - 1);
    if (FSkipDeleted)
        while (Deleted() && FCurrentRecord > 1)
            ReadRecord(FCurrentRecord - 1);
}

void TXBase::GotoRecord(std::int64_t n) {
    RequireOpen();
    // The range is checked before the hook, so a bad number raises even when the move would be
    // vetoed. Deleted records are not skipped here.
    if (n < 1 || n > FHeader.NumRecords) Raise(kXBaseOutOfRange);
    if (!AllowChange()) return;
    ReadRecord(static_cast<std::uint32_t>(n));
}

void TXBase::RefreshRecord() {
    RequireOpen();
    if (FHeader.NumRecords == 0 || !AllowChange()) return;
    // Reloads the current record, discarding buffer edits. With no current record, record 1 is
    // loaded.
    ReadRecord(FCurrentRecord == 0 ? 1 : FCurrentRecord);
}

void TXBase::Pack() {
    RequireOpen();
    // Every record must be there before any is moved, or a failure half-way would leave
    // records twice in the table.
    if (DBFile->Size() < RecordOffset(FHeader.NumRecords + 1)) Raise(kXBaseReadError);
    // Records move down in place: kept never exceeds k, so a write never lands on a record not yet
    // read. With four records and record 2 deleted, 3 goes to 2, 4 goes to 3, and kept ends at 3.
    std::uint32_t kept = 0;
    std::vector<char> data(FHeader.RecordLen);
    for (std::uint32_t k = 1; k <= FHeader.NumRecords; ++k) {
        if (DBFile->ReadAt(RecordOffset(k), data.data(), data.size()) != data.size()) Raise(kXBaseReadError);
        if (data[0] == '*') continue;
        ++kept;
        if (kept != k) WriteRecord(kept, data);
    }
    const char eof = 0x1A;
    // An end byte goes after the last kept record. The file is not shortened, so older bytes
    // beyond that byte remain, and memo blocks of removed records are not reclaimed.
    if (!DBFile->WriteAt(RecordOffset(kept + 1), &eof, 1)) Raise(kXBaseWriteError);
    FHeader.NumRecords = kept;
    WriteHeader();
    FCurrentRecord = 0;
    BlankBuffer();
    FModified = false;
    // With no record left, the buffer stays blank and FCurrentRecord stays 0.
    if (kept > 0) MoveFirst();
}

} // namespace zr
