#pragma once
// TXBase: a small record-at-a-time engine for dBASE III tables (.dbf) with their
// optional memo files (.dbt). One current record is held in a buffer; fields are read
// and written as text; changes reach the file only when they are posted. The extract
// and update reports and the shapefile export write and read their tables through it.
//
// Text goes in and out as the model holds it: Windows-1252 bytes, one byte per
// character, unchanged (callers holding Unicode convert with Utf8ToCp1252, which turns
// what the code page cannot hold into "?").
//
// The table file, all integers little-endian:
//
//   Header, 32 bytes
//     0   1  version: 3 (no memo file), 0x83 (with memo file); 0x84 also uses one
//     1   3  date of last update: year - 1900, month, day
//     4   4  number of records
//     8   2  header length: 32 bytes per field + 33
//    10   2  record length: 1 + the sum of the field lengths
//    12  20  zeros (transaction, encryption, MDX and language bytes included)
//
//   Field descriptors, 32 bytes each, one per field from offset 32
//     0  11  name, zero-filled (a name ends at its first zero byte)
//    11   1  type: C character, N numeric, D date (YYYYMMDD), L logical, M memo
//    12   4  1-based position of the field in the record (2 for the first field);
//            written for other programs, recomputed from the lengths when read
//    16   1  length
//    17   1  decimal count
//    18  14  zeros
//
//   One byte 0x0D after the last descriptor, at header length - 1. Some writers pad
//   the header beyond it; reading stops at the 0x0D.
//
//   Records, record length bytes each, record k at header length + (k - 1) * record
//   length: a deletion byte (blank, or "*" for deleted) and the fields in descriptor
//   order, each exactly its length. Numeric fields and memo block numbers are
//   right-aligned, all others left-aligned, padded with blanks. A byte 0x1A follows
//   the last record written by appending or packing.
//
// Tables written in the dBASE 7 form (version 0x04 or 0x8C: 48-byte descriptors) are
// refused. A table is also refused unless it has 1 to 1000 fields and a record length
// of at most 10000 bytes that holds the deletion byte and every field.
//
// The memo file:
//
//   Header block, 512 bytes: next free block number (4 bytes), block size (4 bytes,
//   512 written), zeros.
//   Memo texts, each starting at a block boundary (block n at n * 512), ending with
//   two bytes 0x1A 0x1A and occupying as many whole blocks as text and terminator
//   need. The memo field of the record holds the block number as text.
//   Reading a memo stops at the first 0x1A (which also ends a terminator that
//   straddles a block boundary) or at the end of the file; soft line breaks (0x8D)
//   read as carriage returns.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zr {

// The one error of the engine; its message is one of the fixed texts below.
class EXBaseException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kXBaseHeaderError = "Error Reading Header Info.";
inline constexpr std::string_view kXBaseReadError = "Error Reading Record";
inline constexpr std::string_view kXBaseWriteError = "Error Writing Record";
inline constexpr std::string_view kXBaseOverflow = "Data Overflow";
inline constexpr std::string_view kXBaseBadFieldNumber = "Invalid Field Number";
inline constexpr std::string_view kXBaseBadFieldName = "Invalid Field Name";
inline constexpr std::string_view kXBaseMemoError = "Error Reading Memo Record";
inline constexpr std::string_view kXBaseNotOpen = "Data File Not Open";
inline constexpr std::string_view kXBaseOutOfRange = "Record Number Out of Range";

struct TdbfDate {
    std::uint8_t Year = 0; // years since 1900
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;
};

struct THeader {
    std::uint8_t VersionNumber = 3;
    TdbfDate LastUpdated;
    std::uint32_t NumRecords = 0;
    std::uint16_t HeaderLen = 0;
    std::uint16_t RecordLen = 0;
    std::uint16_t Reserved = 0;
    std::uint8_t IncTrans = 0;
    std::uint8_t EncFlag = 0;
    std::array<std::uint8_t, 12> Reserved2{};
    std::uint8_t MdxFlag = 0;
    std::uint8_t LangDriver = 0;
    std::array<std::uint8_t, 2> Reserved3{};
};

struct TFieldDescriptor {
    std::array<char, 11> Name{}; // zero-filled
    char FieldType = 'C';
    std::uint32_t Position = 0; // 1-based place in the record; the deletion byte is 1
    std::uint8_t Length = 0;
    std::uint8_t Decimals = 0;
};

struct TDBTHeader {
    std::uint32_t NextBlock = 1;
    std::uint32_t BlockSize = 512;
    std::array<std::uint8_t, 504> Reserved{};
};

class TXBase {
public:
    static constexpr int kMaxFields = 1000;
    static constexpr int kMaxRecordLen = 10000;
    static constexpr int kMemoBlock = 512;

    TXBase();
    ~TXBase();
    TXBase(const TXBase&) = delete;
    TXBase& operator=(const TXBase&) = delete;

    // Events. Each "allow" flag starts true; a handler may set it false to veto.
    std::function<void(TXBase&, bool& allow)> FOnChanging; // before the current record changes
    std::function<void(TXBase&, bool& allow)> FOnDeleting; // before the record is marked deleted
    std::function<void(TXBase&)> FOnAppended;              // after a record was appended
    bool FMoveOnAppend = false;                            // after appending, make the new record current
    bool FSkipDeleted = false;                             // navigation steps over deleted records

    // The table's name. The text after the last "." of the file part is its extension
    // and is dropped; a ".dbf" extension keeps its letter case for the file name. When
    // the table is active it is reopened under the new name.
    void SetFilename(const std::string& name);
    const std::string& FileName() const { return FFileName; }
    // The data file that is, or would be, used.
    std::string DataFileName() const;

    // Opens the table when its data file exists (it stays inactive without error when
    // it does not), or closes it.
    void SetActive(bool on);
    bool Active() const { return FActive; }
    bool IsOpen() const { return FIsOpen; }
    bool HasMemoFile() const;

    // Creating a table.
    void BuildFieldStructure(int number, int length, int decimals, const std::string& name, char type);
    void SetDecimals(int field, int n);
    void SetName(int field, const std::string& name);
    void BuildWriteHeader();
    void WriteFieldStructures(bool close);

    // Records.
    void AppendBlank();
    void PutFieldByNumber(int n, const std::string& text);
    void PutFieldByName(const std::string& name, const std::string& text);
    std::string GetFieldByNumber(int n);
    std::string GetFieldByName(const std::string& name);
    void PostChanges();

    // Fields.
    int NumFields() const { return FNumFields; }
    std::string GetFieldName(int n) const; // upper case
    int GetFieldType(int n) const;         // C 1, D 2, N 3, L 4, M 5, other 0
    int GetFieldSize(int n) const;
    const TFieldDescriptor& FieldStruct(int n) const;
    const THeader& Header() const { return FHeader; }
    std::uint32_t NumRecords() const { return FHeader.NumRecords; }
    std::uint32_t CurrentRecord() const { return FCurrentRecord; }
    bool Modified() const { return FModified; }

    bool Deleted() const;
    void SetDeleted(bool on);
    bool Bof() const { return FCurrentRecord == 1; }
    bool Eof() const { return FCurrentRecord == FHeader.NumRecords; }

    // Navigation. Each raises "Data File Not Open" on a closed table and does nothing
    // when FOnChanging vetoes; on an empty table there is nowhere to go.
    void GotoBOF();
    void GotoEOF();
    void GotoNext();
    void GotoPrev();
    void GotoRecord(std::int64_t n);
    void RefreshRecord();
    void Pack();

private:
    class File;

    bool AllowChange();
    void Open();
    void Close();
    void ReadHeader();
    void OpenMemo(const std::string& dataPath);
    void ReadRecord(std::uint32_t k);
    void WriteRecord(std::uint32_t k, const std::vector<char>& data);
    void WriteHeader();
    void WriteMemoHeader();
    void ComputePositions();
    void RequireOpen() const;
    int FieldIndex(int n) const; // 0-based; raises for a number outside 1..NumFields
    std::uint64_t RecordOffset(std::uint64_t k) const;
    std::string ReadMemo(std::int64_t block);
    std::string WriteMemo(const std::string& text, std::size_t fieldLength);
    void StoreField(int index, std::string_view text, bool rightAligned);
    void BlankBuffer();
    // Internal moves without asking FOnChanging.
    void MoveFirst();
    void MoveLast();

    std::string FFileName;
    std::string FExtension; // ".dbf" in the letter case the name was given with, or empty
    bool FActive = false;
    bool FIsOpen = false;
    bool FModified = false;
    std::uint32_t FCurrentRecord = 0;
    int FNumFields = 0;
    THeader FHeader;
    std::vector<TFieldDescriptor> FFields; // capacity kMaxFields
    std::vector<char> FRecordBuffer;       // RecordLen bytes
    TDBTHeader FDBTHeader;
    std::unique_ptr<File> DBFile;
    std::unique_ptr<File> MemoFile;
};

} // namespace zr
