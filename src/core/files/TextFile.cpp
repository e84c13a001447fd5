#include "files/TextFile.h"

#include "base/Numbers.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zr {

std::optional<TTextReader> TTextReader::FromFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // A regular file is read in one sized read into a buffer of its size (a file that
    // grows meanwhile keeps being read to its end); anything else in pieces.
    struct stat st {};
    std::string content;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        content.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    bool ok = true;
    char probe[1 << 16];
    while (true) {
        // Into the sized buffer while it has room; past it (a file that grew, or no
        // size known) through a probe, so that reaching the end never reallocates.
        const bool room = filled < content.size();
        char* at = room ? content.data() + filled : probe;
        const std::size_t want = room ? content.size() - filled : sizeof probe;
        const ssize_t n = ::read(fd, at, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (room)
            filled += static_cast<std::size_t>(n);
        else {
            content.append(probe, static_cast<std::size_t>(n));
            filled = content.size();
        }
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    content.resize(filled);
    return TTextReader(std::move(content));
}

bool TTextReader::SkipToToken() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++pos_;
        else
            return true;
    }
    endSeen_ = true;
    return false;
}

std::string_view TTextReader::Token(std::size_t maxLength) {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        ++pos_;
    }
    if (pos_ - start > maxLength) failed_ = true;
    return std::string_view(text_).substr(start, pos_ - start);
}

std::int32_t TTextReader::ReadInteger() {
    if (!SkipToToken()) return 0;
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
    const std::size_t start = pos_;
    while (pos_ - start < n && !IsEol(pos_))
        ++pos_;
    if (pos_ - start < n && AtEnd()) endSeen_ = true;
    return std::string_view(text_).substr(start, pos_ - start);
}

char TTextReader::ReadChar() {
    if (IsEol(pos_)) {
        if (AtEnd()) endSeen_ = true;
        return '\0';
    }
    return text_[pos_++];
}

std::string TTextReader::ReadLine() {
    if (AtEnd()) endSeen_ = true;
    const std::size_t start = pos_;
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
    while (pos_ < text_.size() && text_[pos_] != '\n')
        ++pos_;
    if (pos_ < text_.size()) ++pos_;
}

bool TTextReader::OnlyBlanksLeft() const {
    for (std::size_t p = pos_; p < text_.size(); ++p) {
        const char c = text_[p];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1A') return false;
    }
    return true;
}

void TTextReader::SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
        ++pos_;
}

std::size_t TTextReader::LineNumber() const {
    std::size_t n = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i)
        if (text_[i] == '\n') ++n;
    return n;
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
    const auto mayWrite = access.mayWrite ? access.mayWrite : SystemMayWrite;
    const auto mayCreateIn = access.mayCreateIn ? access.mayCreateIn : SystemMayCreateIn;
    const fs::path target(SaveTargetPath(path));
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISREG(old.st_mode) && !mayWrite(target.c_str())) return TWriteOutcome::NotCreated;

    int fd = -1;
    fs::path temp;
    if (mayCreateIn(dir.c_str())) {
        std::random_device rd;
        for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
            temp = dir / (target.filename().string() + ".tmp" + std::to_string(rd() % 1000000));
            fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    if (fd < 0) {
        if (exists && S_ISREG(old.st_mode)) return WriteInPlace(target.string(), content);
        return TWriteOutcome::NotCreated;
    }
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
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(temp, ec);
    return ok ? TWriteOutcome::Written : TWriteOutcome::Failed;
}

} // namespace zr
