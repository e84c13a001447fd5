/*
 * Reads text files in pieces and builds and saves text. TTextReader keeps a window text_ of the
 * file that starts at file offset base_, with the reading position pos_ inside it. Has and ReadOn
 * append pieces from the descriptor on demand, Forget drops the consumed prefix at the start of
 * most reads, and LineNumberAt rebuilds line counts by rereading a regular file or from
 * linesForgotten_ for a stream. TTextWriter appends to a string. AtomicWriteFileOutcome resolves
 * links, writes and syncs a temporary file beside the target, then renames it over the target, or
 * overwrites in place when no temporary file can be made.
 */
#include "files/TextFile.h"

#include "base/Numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

std::optional<TTextReader> TTextReader::FromFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    TTextReader r{std::string()};
    r.fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        r.regular_ = true;
        r.size_ = static_cast<std::size_t>(std::max<off_t>(st.st_size, 0));
    }
    // The first buffer is sized from the file but capped, since forgetting keeps the window small:
    // a 10 MiB file reserves 4 MiB plus one piece, and a pipe (size 0) reserves one piece.
    r.text_.reserve(std::min(4 * kForgetAt, r.size_) + kPiece);
    return r;
}

// The source's descriptor becomes -1, so only this reader closes it.
TTextReader::TTextReader(TTextReader&& o) noexcept
    : text_(std::move(o.text_)), pos_(o.pos_), base_(o.base_), linesForgotten_(o.linesForgotten_),
      size_(o.size_), fd_(std::exchange(o.fd_, -1)), regular_(o.regular_), allRead_(o.allRead_),
      endSeen_(o.endSeen_), failed_(o.failed_), readError_(o.readError_) {}

TTextReader& TTextReader::operator=(TTextReader&& o) noexcept {
    if (this == &o) return *this;
    // The descriptor held so far is closed before another one is taken over, or it would stay
    // open.
    if (fd_ >= 0) ::close(fd_);
    text_ = std::move(o.text_);
    pos_ = o.pos_;
    base_ = o.base_;
    linesForgotten_ = o.linesForgotten_;
    size_ = o.size_;
    fd_ = std::exchange(o.fd_, -1);
    regular_ = o.regular_;
    allRead_ = o.allRead_;
    endSeen_ = o.endSeen_;
    failed_ = o.failed_;
    readError_ = o.readError_;
    return *this;
}

TTextReader::~TTextReader() {
    if (fd_ >= 0) ::close(fd_);
}

// Reads pieces until p is held or the descriptor gives nothing more, and returns whether p is now
// held. The first end of data or error sets allRead_, so later calls read nothing.
bool TTextReader::ReadOn(std::size_t p) {
    while (fd_ >= 0 && !allRead_ && p >= text_.size()) {
        const std::size_t held = text_.size();
        // A piece at a time into the room behind the text (a file that grows meanwhile
        // keeps being read to its end).
        text_.resize(held + kPiece);
        const ssize_t n = ::read(fd_, text_.data() + held, kPiece);
        // The text shrinks back to what was read, which is nothing on an error or at the end.
        text_.resize(held + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError_ = true;
        // The file stays open: a line number asked for later counts its lines.
        allRead_ = true;
    }
    return p < text_.size();
}

// base_ grows by what is dropped, so Position() and any positions taken before are unchanged. Only
// a stream needs its dropped line ends counted here.
void TTextReader::ForgetRead() {
    // A regular file's lines are counted again when a line number is asked for (an
    // error message), not on the way.
    if (!regular_)
        linesForgotten_ += static_cast<std::size_t>(
            std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n'));
    text_.erase(0, pos_);
    base_ += pos_;
    pos_ = 0;
}

namespace {

bool Separates(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

} // namespace

template <typename Stop> bool TTextReader::MoveTo(Stop stop) {
    do {
        // The data pointer is taken again on each round because ReadOn's resize may move the
        // buffer. The scan resumes at pos_, so each character is looked at once.
        const char* d = text_.data();
        const std::size_t end = text_.size();
        std::size_t p = pos_;
        while (p < end && !stop(d[p]))
            ++p;
        pos_ = p;
        if (p < end) return true;
    } while (ReadOn(pos_));
    return false;
}

bool TTextReader::SkipToToken() {
    Forget();
    if (MoveTo([](char c) { return !Separates(c); })) return true;
    endSeen_ = true;
    return false;
}

// There is no Forget here, so the view stays valid until the next read. A token that is too long
// is still consumed in full, which keeps the reader in step, and it marks the failure.
std::string_view TTextReader::Token(std::size_t maxLength) {
    const std::size_t start = pos_;
    MoveTo([](char c) { return Separates(c); });
    if (pos_ - start > maxLength) failed_ = true;
    return std::string_view(text_).substr(start, pos_ - start);
}

std::int32_t TTextReader::ReadInteger() {
    if (!SkipToToken()) return 0;
    // Most integers are short runs of digits with the character behind them held:
    // read those as they are scanned. Anything else takes the token and its parse.
    if (text_.size() - pos_ > 20) {
        const char* d = text_.data() + pos_;
        const bool negative = *d == '-';
        const std::size_t first = negative || *d == '+' ? 1 : 0;
        std::size_t i = first;
        std::int64_t v = 0;
        while (i < first + 18 && static_cast<unsigned char>(d[i] - '0') < 10)
            v = v * 10 + (d[i++] - '0');
        // Without a digit (a lone "-"), or when a digit run is followed by '.', 'e' or a 19th
        // digit, the token path below decides.
        if (i > first && Separates(d[i])) {
            pos_ += i;
            if (negative) v = -v;
            // Once the reader has failed, every number reads as 0 but is still consumed.
            if (failed_) return 0;
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                failed_ = true;
                return 0;
            }
            return static_cast<std::int32_t>(v);
        }
    }
    const std::string_view tok = Token(32);
    if (failed_) return 0;
    const auto v = ParseInteger(tok);
    if (!v || *v < std::numeric_limits<std::int32_t>::min() ||
        *v > std::numeric_limits<std::int32_t>::max()) {
        failed_ = true;
        return 0;
    }
    return static_cast<std::int32_t>(*v);
}

double TTextReader::ReadReal() {
    if (!SkipToToken()) return 0;
    const std::string_view tok = Token(64);
    if (failed_) return 0;
    const auto v = ParseReal(tok);
    if (!v) {
        failed_ = true;
        return 0;
    }
    return *v;
}

std::string TTextReader::ReadChars(std::size_t n) {
    return std::string(ReadCharsView(n));
}

std::string_view TTextReader::ReadCharsView(std::size_t n) {
    Forget();
    const std::size_t start = pos_;
    if (n < text_.size() - start) {
        // The n characters and the one behind them are held: no reading on. The line
        // ends at its first LF, or at the CR before it.
        const char* d = text_.data() + start;
        std::size_t i = n;
        // At least n + 1 characters are held here, so memchr may look one past the n. Example:
        // "ab\r\ncd" with n = 5 finds the LF at j = 3, and the CR before it makes i = 2, giving
        // "ab".
        if (const void* lf = std::memchr(d, '\n', n + 1)) {
            const std::size_t j = static_cast<std::size_t>(static_cast<const char*>(lf) - d);
            i = std::min(n, j > 0 && d[j - 1] == '\r' ? j - 1 : j);
        }
        pos_ = start + i;
        return std::string_view(d, i);
    }
    // Past what is held, the scan goes one character at a time, letting IsEol read on; it uses
    // positions rather than pointers because reading on may move the text.
    while (pos_ - start < n && !IsEol(pos_))
        ++pos_;
    // The end counts as seen only when fewer than n characters were found and the file is
    // exhausted.
    if (pos_ - start < n && AtEnd()) endSeen_ = true;
    return std::string_view(text_).substr(start, pos_ - start);
}

char TTextReader::ReadChar() {
    Forget();
    if (IsEol(pos_)) {
        if (AtEnd()) endSeen_ = true;
        return '\0';
    }
    return text_[pos_++];
}

std::string TTextReader::ReadLine() {
    Forget();
    if (AtEnd()) endSeen_ = true;
    const std::size_t start = pos_;
    // IsEol stops before a CR that precedes an LF, so the CR is not part of the line. SkipLine
    // then steps past both.
    while (!IsEol(pos_))
        ++pos_;
    std::string line = text_.substr(start, pos_ - start);
    SkipLine();
    return line;
}

std::string TTextReader::ReadLine(std::size_t n) {
    std::string line = ReadLine();
    if (line.size() > n) line.resize(n);
    return line;
}

void TTextReader::SkipLine() {
    Forget();
    // On a last line without an LF, MoveTo fails and the reader stays at the end of the file.
    if (MoveTo([](char c) { return c == '\n'; })) ++pos_;
}

bool TTextReader::OnlyBlanksLeft() {
    Forget();
    // Reads on as far as needed but keeps pos_, so nothing is consumed.
    for (std::size_t p = pos_; Has(p); ++p) {
        const char c = text_[p];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1A') return false;
    }
    return true;
}

void TTextReader::SkipBlanks() {
    Forget();
    while (Has(pos_) && (text_[pos_] == ' ' || text_[pos_] == '\t'))
        ++pos_;
}

// Example for a regular file: with base_ = 3 MiB and a position at 2 MiB, the LFs in the first 2
// MiB are counted with pread, and the result is 1 + that count. For a stream, positions before
// base_ give held = 0 and so the first line still held.
std::size_t TTextReader::LineNumberAt(std::size_t position) const {
    position = std::min(position, Position());
    std::size_t forgotten = linesForgotten_;
    const std::size_t counted = regular_ ? std::min(position, base_) : 0;
    if (counted > 0) {
        // The lines of the text already let go, counted from the file.
        forgotten = 0;
        std::string piece(std::min(counted, kPiece), '\0');
        for (std::size_t at = 0; at < counted;) {
            const ssize_t n = ::pread(fd_, piece.data(), std::min(piece.size(), counted - at), static_cast<off_t>(at));
            if (n < 0 && errno == EINTR) continue;
            // A file that ends early or fails stops the count with what was counted so far.
            if (n <= 0) break;
            forgotten += static_cast<std::size_t>(std::count(piece.data(), piece.data() + n, '\n'));
            at += static_cast<std::size_t>(n);
        }
        if (position <= base_) return 1 + forgotten;
    }
    const std::size_t held = position > base_ ? std::min(position - base_, text_.size()) : 0;
    return 1 + forgotten +
           static_cast<std::size_t>(std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(held), '\n'));
}

TTextWriter& TTextWriter::Int(std::int64_t v) {
    out_ += std::to_string(v);
    return *this;
}

TTextWriter& TTextWriter::Real(double v) {
    if (auto s = FormatReal23(v)) {
        out_ += *s;
    } else {
        out_ += "0.0";
        ++realErrors_;
    }
    return *this;
}

TTextWriter& TTextWriter::Text(std::string_view s) {
    for (char c : s)
        out_.push_back(c == '\r' || c == '\n' ? ' ' : c);
    return *this;
}

// Example: "abc" with n = 5 gives "abc  ", and "abcdef" with n = 4 gives "abcd".
TTextWriter& TTextWriter::Padded(std::string_view s, std::size_t n) {
    Text(s.substr(0, std::min(s.size(), n)));
    if (s.size() < n) out_.append(n - s.size(), ' ');
    return *this;
}

TTextWriter& TTextWriter::Char(char c) {
    out_.push_back(c);
    return *this;
}

TTextWriter& TTextWriter::Blanks(std::size_t n) {
    out_.append(n, ' ');
    return *this;
}

TTextWriter& TTextWriter::EndLine() {
    out_ += "\r\n";
    return *this;
}

bool AtomicWriteFile(const std::string& path, std::string_view content) {
    return AtomicWriteFileOutcome(path, content) == TWriteOutcome::Written;
}

std::string SaveTargetPath(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p(path);
    // A relative link target is taken from the link's folder, without normalising the path. A name
    // that is not a link, including one that does not exist, ends the walk and is kept as the
    // target.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) break;
        const fs::path next = fs::read_symlink(p, ec);
        if (ec) break;
        p = next.is_absolute() ? next : p.parent_path() / next;
    }
    return p.string();
}

namespace {

bool SystemMayWrite(const char* path) {
    return ::access(path, W_OK) == 0;
}

bool SystemMayCreateIn(const char* dir) {
    return ::access(dir, W_OK | X_OK) == 0;
}

// Writes everything to an open descriptor and makes it durable.
bool WriteAll(int fd, std::string_view content) {
    // Short writes are continued and EINTR is retried. A zero write counts as a failure so the
    // loop cannot spin. fsync makes the data durable before the caller renames or reports success.
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// Overwrites an existing file where it is: the last resort when its folder takes no
// new files. The content is complete in memory before the file is truncated.
TWriteOutcome WriteInPlace(const std::string& path, std::string_view content) {
    // Without O_CREAT, a missing file is not created and the call reports NotCreated. Truncation
    // comes before writing, so a failed write leaves a partial file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return TWriteOutcome::NotCreated;
    bool ok = WriteAll(fd, content);
    ok = ::close(fd) == 0 && ok;
    return ok ? TWriteOutcome::Written : TWriteOutcome::Failed;
}

} // namespace

TWriteOutcome AtomicWriteFileOutcome(const std::string& path, std::string_view content,
                                     const TSaveAccess& access) {
    namespace fs = std::filesystem;
    // A null hook falls back to the access(2) check.
    const auto mayWrite = access.mayWrite ? access.mayWrite : SystemMayWrite;
    const auto mayCreateIn = access.mayCreateIn ? access.mayCreateIn : SystemMayCreateIn;
    const fs::path target(SaveTargetPath(path));
    fs::path dir = target.parent_path();
    // A bare file name is saved in the current folder.
    if (dir.empty()) dir = ".";

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // An existing regular file the user may not write is refused before anything is created.
    if (exists && S_ISREG(old.st_mode) && !mayWrite(target.c_str())) return TWriteOutcome::NotCreated;

    int fd = -1;
    fs::path temp;
    if (mayCreateIn(dir.c_str())) {
        std::random_device rd;
        // O_EXCL never opens an existing file. A name collision (EEXIST) tries another random
        // suffix, up to 8 times, and any other error gives up at once.
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = dir / (target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        // The in-place fallback is taken only for an existing regular file.
        if (exists && S_ISREG(old.st_mode)) return WriteInPlace(target.string(), content);
        return TWriteOutcome::NotCreated;
    }
    // If setting both owner and group fails, the group alone is tried (owner -1 is left as it is).
    // Failures of either call, and of fchmod, are ignored.
    if (exists) {
        // The new file takes the place of the old one: the same mode, and the same
        // owner and group where the process may give them.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        (void)!::fchmod(fd, old.st_mode & 07777);
    }
    bool ok = WriteAll(fd, content);
    ok = ::close(fd) == 0 && ok;
    std::error_code ec;
    if (ok) {
        // The temporary file is in the target's folder, so the rename replaces the target in one
        // step.
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    // Any failure removes the temporary file and leaves the target as it was.
    if (!ok) fs::remove(temp, ec);
    return ok ? TWriteOutcome::Written : TWriteOutcome::Failed;
}

} // namespace zr
