// zorurad-cli render FILE OUT.(png|svg|pdf) [--zoom STATE] [--width W --height H]
// [--widths W.wdt] [--desire T.txt].
#include "Cli.h"
#include "CliSupport.h"

#include "app/AppContext.h"
#include "base/Numbers.h"
#include "files/NetworkFile.h"
#include "sketch/DesireTables.h"
#include "sketch/NetworkPicture.h"

#include <filesystem>
#include <optional>
#include <ostream>

namespace zr::cli {

namespace {

// Lowercases the extension so that "OUT.PNG" is accepted as Png; any other extension, or none,
// gives nullopt, which RenderCommand reports with status 2.
std::optional<ImageFormat> FormatOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".png") return ImageFormat::Png;
    if (ext == ".svg") return ImageFormat::Svg;
    if (ext == ".pdf") return ImageFormat::Pdf;
    return std::nullopt;
}

// The folder the program's bitmaps are shipped in: beside the executable.
std::filesystem::path ProgramFolder() {
    // The error_code overload reports failure instead of throwing, and an empty path is then
    // returned.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

} // namespace

// Returns 2 for usage errors, 1 when reading, loading tables or writing the picture fails, and 0
// on success. Options may stand anywhere among the two file arguments, and anything that is not an
// option counts as a file.
int RenderCommand(const std::vector<std::string>& args, CliIo& io) {
    const char* usage =
        "usage: zorurad-cli render FILE OUT.(png|svg|pdf) [--zoom STATE] [--width W --height H]"
        " [--widths W.wdt] [--desire T.txt]\n";
    std::vector<std::string> files;
    std::string widths, desire;
    int zoom = 0;
    std::int32_t width = 0, height = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag given twice keeps its later value.
        if (a == "--widths" || a == "--desire") {
            if (i + 1 >= args.size()) {
                io.err << usage;
                return 2;
            }
            (a == "--widths" ? widths : desire) = args[++i];
        } else if (a == "--zoom" || a == "--width" || a == "--height") {
            if (i + 1 >= args.size()) {
                io.err << usage;
                return 2;
            }
            // A missing or non-integer value leaves v empty and falls into the error below.
            const auto v = ParseInteger(args[++i]);
            const bool isZoom = a == "--zoom";
            // Zoom must lie in 1..kZoomStates, and width and height in 1..kLargestPicture. Because
            // 0 is rejected here, a remaining 0 always means the flag was not given.
            if (!v || (isZoom ? (*v < 1 || *v > kZoomStates) : (*v < 1 || *v > kLargestPicture))) {
                io.err << "zorurad-cli render: " << a << " must be "
                       << (isZoom ? "a zoom state 1..18" : "a size 1..16384") << "\n";
                return 2;
            }
            (isZoom ? zoom : (a == "--width" ? width : height)) = static_cast<std::int32_t>(*v);
        } else {
            files.push_back(a);
        }
    }
    // Exactly two positional arguments are needed: the network first, then the picture.
    if (files.size() != 2) {
        io.err << usage;
        return 2;
    }
    const auto format = FormatOf(files[1]);
    if (!format) {
        io.err << "zorurad-cli render: the output must end in .png, .svg or .pdf\n";
        return 2;
    }
    // Checked after the argument errors, so a malformed command still reports status 2 on a build
    // with no drawing device.
    if (!io.pictures) {
        io.err << "zorurad-cli render: this build has no drawing device for pictures\n";
        return 1;
    }
    TSketchPadWindow window;
    TReadOptions options = ReadOptionsForToday();
    const TReadResult r = window.OpenFile(files[0], options);
    // Only fsReadError stops the command; any other read status goes on to drawing.
    if (r.status == fsReadError) {
        io.err << "zorurad-cli render: cannot read " << files[0] << (r.detail.empty() ? "" : ": ") << r.detail
               << "\n";
        return 1;
    }
    // A widths file is applied before drawing, as Get Widths applies it.
    if (!widths.empty() && !ApplyWidthsFile(window, "render", widths, io)) return 1;
    // A desire table is loaded and its lines shown, whatever the file's settings say.
    if (!desire.empty()) {
        if (const TExpected<void> loaded = LoadDesireTables(window, desire); !loaded) {
            io.err << "zorurad-cli render: " << desire << ": " << loaded.error().text << "\n";
            return 1;
        }
        window.Settings.ShowDesireLines = true;
        if (window.Settings.wd.desirecriterion.empty())
            io.err
                << "zorurad-cli render: the network has no desire line expression; no desire line is drawn\n";
    }
    // Backgrounds are looked up in the folder of the input network, not the working folder.
    LoadJpegBackgrounds(window, std::filesystem::path(files[0]).parent_path().string());
    TBitmapLibrary bitmaps;
    bitmaps.Load(ProgramFolder());
    // At a zoom state the picture shows what a window at that state shows: the
    // layers it shows too.
    if (zoom >= 1) window.ZoomState = zoom;
    // A zoom, width or height of 0 reaches RenderLayout as not given; the printed size below is
    // the layout's own.
    const TRenderLayout layout = RenderLayout(window, zoom, width, height);
    std::string error;
    if (!WriteNetworkPicture(window, layout, &bitmaps, *io.pictures, files[1], *format, error)) {
        io.err << "zorurad-cli render: " << error << "\n";
        return 1;
    }
    io.out << files[1] << ": " << layout.width << " x " << layout.height << "\n";
    return 0;
}

} // namespace zr::cli
