#pragma once
// Text primitives of the network file and the files that share its conventions
// (widths files, report formats):
//
//  - Text is single-byte (Windows-1252). Lines end with CR LF when written; CR LF or
//    LF are accepted when read.
//  - An integer or a real is read by skipping blanks and line ends, then taking the
//    token up to the next blank or line end (at most 32 characters for an integer,
//    64 for a real). A token that is not a number is a read error; so is a token that
//    is too long, an integer outside 32 bits, "inf", "nan" or a hexadecimal form. At
//    the end of the file the value read is 0 and no error is set, but the reader
//    remembers that it ran out (EndSeen), so that a section which must be complete
//    can refuse a truncated file.
//  - Reading n characters takes up to n characters but never passes the end of the
//    line; reading one character is reading one such character. Reading the line
//    takes the rest of the current line and moves to the next; skipping the line
//    moves to the start of the next line.
//  - Reals are written in the 23-character scientific form; a real that has no such
//    form (NaN, infinity) is written as "0.0" and counted.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zr {

class TTextReader {
public:
    // Opens a file to be read from its start; nullopt when it cannot be opened. The
    // file is read in pieces as the reading goes on, so that a large network costs
    // one small buffer instead of a copy of its whole text.
    static std::optional<TTextReader> FromFile(const std::string& path);
    explicit TTextReader(std::string content) : text_(std::move(content)), size_(text_.size()) {}
    TTextReader(TTextReader&& o) noexcept;
    TTextReader& operator=(TTextReader&& o) noexcept;
    TTextReader(const TTextReader&) = delete;
    TTextReader& operator=(const TTextReader&) = delete;
    ~TTextReader();

    // The next integer (32-bit), or 0 at the end of the file or on an error.
    std::int32_t ReadInteger();
    // The next integer as a 0/1 flag (any nonzero value reads as true).
    bool ReadBool() { return ReadInteger() != 0; }
    double ReadReal();
    // Up to n characters, not past the end of the line.
    std::string ReadChars(std::size_t n);
    // The same, as a view into the reader's text (valid until the next read).
    std::string_view ReadCharsView(std::size_t n);
    // One character, or '\0' at the end of a line or of the file (nothing consumed then).
    char ReadChar();
    // The rest of the current line; moves to the next line.
    std::string ReadLine();
    // The rest of the current line cut to at most n characters; moves to the next line.
    std::string ReadLine(std::size_t n);
    void SkipLine();
    // Skips blanks (not line ends).
    void SkipBlanks();

    bool AtEnd() { return !Has(pos_); }
    // True when nothing but blanks, line ends and DOS end-of-file marks (0x1A, which
    // older editors and transfers leave at the end) is left (nothing is consumed).
    bool OnlyBlanksLeft();
    bool AtEndOfLine() { return IsEol(pos_); }
    // True when the end of the file was reached where more text was asked for.
    bool EndSeen() const { return endSeen_; }
    bool Failed() const { return failed_; }
    void SetFailed() { failed_ = true; }
    // True when the file could not be read to its end (the text seen ends there).
    bool ReadError() const { return readError_; }
    // How far the reading has come, and the file's size (both in bytes).
    std::size_t Position() const { return base_ + pos_; }
    std::size_t Size() const { return std::max(size_, base_ + text_.size()); }
    // 1-based number of the line the reader is in (for messages).
    std::size_t LineNumber() const { return LineNumberAt(Position()); }
    // The same for an earlier position (a Position() taken before). Counted in the file
    // when the text there was let go; a stream that cannot be read again gives the
    // first line still held then.
    std::size_t LineNumberAt(std::size_t position) const;

private:
    // Whether the character at p exists, reading on from the file when p lies past
    // what is held. Reading on only appends: positions held stay valid.
    bool Has(std::size_t p) { return p < text_.size() || ReadOn(p); }
    bool ReadOn(std::size_t p);
    // Drops the text before the reading position once enough of it has gathered (at
    // the start of a read, where no position into the text is held), preferably when
    // little is left to move.
    void Forget() {
        if (pos_ >= kForgetAt && fd_ >= 0 && !allRead_ && (text_.size() - pos_ <= kForgetTail || pos_ >= 4 * kForgetAt))
            ForgetRead();
    }
    void ForgetRead();
    bool IsEol(std::size_t p) {
        if (!Has(p)) return true;
        const char c = text_[p];
        return c == '\n' || (c == '\r' && (!Has(p + 1) || text_[p + 1] == '\n'));
    }
    // Moves to the first character for which stop is true, reading on as needed;
    // false (at the end of the file) when there is none.
    template <typename Stop> bool MoveTo(Stop stop);
    // Skips blanks and line ends; false at the end of the file.
    bool SkipToToken();
    std::string_view Token(std::size_t maxLength);

    static constexpr std::size_t kPiece = std::size_t{1} << 20;
    static constexpr std::size_t kForgetAt = std::size_t{1} << 20;
    static constexpr std::size_t kForgetTail = std::size_t{1} << 16;
    std::string text_;
    std::size_t pos_ = 0;
    // The file's offset of text_[0], and the line ends before it.
    std::size_t base_ = 0;
    std::size_t linesForgotten_ = 0;
    // The size the file had when opened (the text's size when reading from memory).
    std::size_t size_ = 0;
    // The file being read (open until the reader goes), or -1.
    int fd_ = -1;
    // A regular file (its lines can be counted again from the start); everything in
    // it has been read.
    bool regular_ = false;
    bool allRead_ = false;
    bool endSeen_ = false;
    bool failed_ = false;
    bool readError_ = false;
};

class TTextWriter {
public:
    // Writes into memory.
    TTextWriter() = default;
    TTextWriter(const TTextWriter&) = delete;
    TTextWriter& operator=(const TTextWriter&) = delete;

    TTextWriter& Int(std::int64_t v);
    TTextWriter& Bool(bool v) { return Int(v ? 1 : 0); }
    TTextWriter& Real(double v);
    // Text as it is, except that CR and LF become blanks (one-line texts).
    TTextWriter& Text(std::string_view s);
    // Left-aligned, filled with blanks to exactly n characters, longer texts cut.
    TTextWriter& Padded(std::string_view s, std::size_t n);
    TTextWriter& Char(char c);
    TTextWriter& Blank() { return Char(' '); }
    TTextWriter& Blanks(std::size_t n);
    TTextWriter& EndLine();
    // A whole line of text (CR and LF inside replaced), then the line end.
    TTextWriter& Line(std::string_view s) { return Text(s).EndLine(); }

    int RealErrors() const { return realErrors_; }
    const std::string& Content() const { return out_; }
    std::string TakeContent() { return std::move(out_); }

private:
    std::string out_;
    int realErrors_ = 0;
};

// How a save asks the system about the folder and the file it replaces. The defaults
// ask access(2), which answers as a direct overwrite would (for every user, root
// included); tests hand in their own answers.
struct TSaveAccess {
    // Whether the user may write the existing file `path`.
    bool (*mayWrite)(const char* path) = nullptr;
    // Whether the user may create a file in the folder `dir`.
    bool (*mayCreateIn)(const char* dir) = nullptr;
};

// Writes `content` to `path` atomically: into a temporary file beside it, renamed over
// the target only when everything was written. A symbolic link is followed and its
// target saved; the replaced file keeps its mode and, where the process may, its owner.
// A file the user may not write is refused. When no temporary file can be made in the
// folder, an existing writable file is overwritten in place instead. On failure the
// target is untouched (except a failed in-place write) and false is returned.
bool AtomicWriteFile(const std::string& path, std::string_view content);
// The same, saying how it failed: the file could not be created (or may not be
// written), or writing it failed part way (the old file is kept either way).
enum class TWriteOutcome { Written, NotCreated, Failed };
TWriteOutcome AtomicWriteFileOutcome(const std::string& path, std::string_view content,
                                     const TSaveAccess& access = {});
// The file a save of `path` writes: `path` with its symbolic links followed (at most
// 40 of them; the last name is kept when a link points nowhere yet).
std::string SaveTargetPath(const std::string& path);

} // namespace zr
