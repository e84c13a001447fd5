// JPEG pictures, decoded with libjpeg into 24-bit RGB.
//
// The library reports fatal errors through a callback that must not return; ours
// jumps back to the decoding function, which then gives up cleanly. A file that ends
// before its picture does is refused, warnings about damaged data end the decoding
// once there are many, the number of progressive scans is limited, and the picture's
// size must be in proportion to the file's, so that a hostile file cannot keep the
// decoder busy for long or make it allocate much. Rows are kept as they arrive,
// so a header that claims a huge picture costs no memory unless the data is there.

#include "canvas/JpegReader.h"

#include "canvas/BmpReader.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

namespace zr {

namespace {

constexpr int MaxWarnings = 1000;
constexpr int MaxScans = 500;
// Even a picture of one flat colour needs more than a byte per thousand pixels; a
// header that claims more than that is not backed by data. Progressive pictures make
// the library allocate for the whole picture before reading any of it.
constexpr std::int64_t MaxPixelsPerByte = 1024;
constexpr long MaxDecoderMemory = 1L << 30;

struct DecodeState {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    int warnings = 0;
    std::vector<std::uint8_t> rows;
    std::int32_t width = 0, height = 0;
};

DecodeState* StateOf(j_common_ptr c) {
    return static_cast<DecodeState*>(c->client_data);
}

[[noreturn]] void OnError(j_common_ptr c) {
    std::longjmp(StateOf(c)->failed, 1);
}

void OnMessage(j_common_ptr c, int level) {
    // Level -1 is a warning about damaged data; higher levels are trace messages.
    if (level >= 0) return;
    if (c->err->msg_code == JWRN_JPEG_EOF || ++StateOf(c)->warnings > MaxWarnings)
        std::longjmp(StateOf(c)->failed, 1);
}

void OnProgress(j_common_ptr c) {
    auto* info = reinterpret_cast<j_decompress_ptr>(c);
    if (info->input_scan_number > MaxScans) std::longjmp(StateOf(c)->failed, 1);
}

// Everything between setjmp and the jumps back lives in `state`, on the heap, so no
// local object changes after setjmp.
bool Decode(DecodeState& state, std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = OnError;
    state.errors.emit_message = OnMessage;
    info.client_data = &state;
    if (setjmp(state.failed)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = MaxDecoderMemory;
    state.progress.progress_monitor = OnProgress;
    info.progress = &state.progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const std::int64_t pixels = std::int64_t(info.image_width) * std::int64_t(info.image_height);
    if (pixels > MaxJpegPixels || pixels > std::int64_t(bytes.size()) * MaxPixelsPerByte + 65536) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    state.width = std::int32_t(info.output_width);
    state.height = std::int32_t(info.output_height);
    const std::size_t rowBytes = std::size_t(info.output_width) * 3;
    while (info.output_scanline < info.output_height) {
        state.rows.resize(state.rows.size() + rowBytes);
        JSAMPROW row = state.rows.data() + state.rows.size() - rowBytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) {
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<TBitmap> DecodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4) return std::nullopt;
    auto state = std::make_unique<DecodeState>();
    if (!Decode(*state, bytes)) return std::nullopt;
    TBitmap bitmap(state->width, state->height, std::move(state->rows));
    if (bitmap.Empty()) return std::nullopt;
    return bitmap;
}

std::optional<TBitmap> ReadJpegFile(const std::filesystem::path& path) {
    const auto bytes = ReadWholeFile(path, std::uintmax_t(1) << 30);
    if (!bytes) return std::nullopt;
    return DecodeJpeg(*bytes);
}

} // namespace zr
