// zorurad-cli longlat FILE OUT [options] and zorurad-cli elevations FILE OUT [options]:
// the Compute Longitude and Latitude and Compute Elevations dialogs without a window.
// The options set the window's settings as the dialogs would (the long/lat ones are
// saved with the network), then the command runs and the network is written to OUT.
// Nothing is written when the command fails.
#include "Cli.h"
#include "CliSupport.h"

#include "base/CodePage.h"
#include "base/Numbers.h"
#include "files/NetworkFile.h"
#include "geo/ElevationNetwork.h"
#include "geo/LongLatNetwork.h"
#include "sketch/SketchPadWindow.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

namespace zr::cli {

namespace {

// Boxes the core would show go to the error stream; nobody is there to answer.
class StreamMessageHost : public MessageHost {
public:
    // Keeps a reference, so the stream must outlive the host.
    explicit StreamMessageHost(std::ostream& err) : err_(err) {}
    // Each box text goes to the error stream. A box offering only OK is answered OK; any other set
    // of buttons is answered Cancel.
    BoxResult ShowMessage(const MessageBoxRequest& request) override {
        err_ << request.text << "\n";
        return request.buttons == BoxButtons::Ok ? BoxResult::Ok : BoxResult::Cancel;
    }

private:
    std::ostream& err_;
};

// A method given by its number or by a name of the dialog's list.
std::optional<std::int32_t> ParseMethod(const std::string& text,
                                        std::initializer_list<std::string_view> names) {
    // A number in range of the list is taken as an index; otherwise the text must match a name
    // exactly, case included. With the long/lat list, "2" and "mercator" both give 2, while "4"
    // gives nullopt.
    if (const auto n = ParseInteger(text); n && *n >= 0 && *n < static_cast<std::int64_t>(names.size()))
        return static_cast<std::int32_t>(*n);
    std::int32_t i = 0;
    for (std::string_view name : names) {
        if (text == name) return i;
        ++i;
    }
    return std::nullopt;
}

} // namespace

int LongLatCommand(const std::vector<std::string>& args, CliIo& io) {
    const char* usage =
        "usage: zorurad-cli longlat FILE OUT [--method 0-3|interpolation|linear|mercator|lambert]\n"
        "       [--pivot NAME] [--scale UNITS_PER_DEGREE] [--range MINUTES] [--only-zeros]\n"
        "       [--only-frees] [--second NAME --estimate-scale] [--direct | --no-compute]\n";
    std::vector<std::string> files;
    // Settings are applied after reading, so they are collected first.
    std::optional<std::int32_t> method, range;
    std::optional<double> scale;
    std::optional<std::string> pivot, second;
    // Computing is on unless --no-compute is given.
    bool onlyZeros = false, onlyFrees = false, estimate = false, direct = false, compute = true;
    const TOptionTable options{
        {{"--only-zeros", [&] { onlyZeros = true; }},
         {"--only-frees", [&] { onlyFrees = true; }},
         {"--estimate-scale", [&] { estimate = true; }},
         {"--direct", [&] { direct = true; }},
         {"--no-compute", [&] { compute = false; }}},
        {{"--method",
          [&](const std::string& v) {
              method = ParseMethod(v, {"interpolation", "linear", "mercator", "lambert"});
              // An empty complaint means the value was taken.
              return method ? "" : "unknown method '" + v + "'";
          }},
         {"--pivot",
          [&](const std::string& v) {
              pivot = Utf8ToCp1252(v);
              return std::string();
          }},
         {"--second",
          [&](const std::string& v) {
              second = Utf8ToCp1252(v);
              return std::string();
          }},
         {"--scale",
          [&](const std::string& v) {
              scale = ParseReal(v);
              return scale ? "" : "the scale '" + v + "' is not a number";
          }},
         {"--range", [&](const std::string& v) {
              const auto r = ParseInteger(v);
              if (!r || *r < 0 || *r > 1000000)
                  return std::string("the range takes whole minutes from 0 to 1000000");
              range = static_cast<std::int32_t>(*r);
              return std::string();
          }}}};
    // A nonzero code from ParseOptions means it has already complained; that code is returned as
    // it is.
    if (const int code = ParseOptions(args, options, "longlat", usage, files, io)) return code;
    // --direct only chooses the direction of the computation, so it is refused together with
    // --no-compute.
    if (files.size() != 2 || (direct && !compute)) {
        io.err << usage;
        return 2;
    }
    TSketchPadWindow window;
    if (!ReadNetwork(window, "longlat", files[0], io)) return 1;
    TWindowSettings& s = window.Settings;
    // Only the values given replace those stored with the network; the two flags below are always
    // written, so they turn off unless given.
    if (method) s.ProjectionMethod = *method;
    if (scale) s.ShapeYScale = *scale;
    if (range) s.InterpolationRange = *range;
    if (pivot) s.PivotNodeName = *pivot;
    if (second) s.SecondNodeName = *second;
    s.ProjectionZeros = onlyZeros;
    s.OnlyFreeNodes = onlyFrees;

    THashTable& hash = window.Document().Hash;
    // Runs before the computation, so a computation in the same run uses the estimated scale; a
    // failed estimate ends with 1 and nothing written.
    if (estimate) {
        const TGeoCommandResult e = EstimatePixelsPerDegree(hash, s);
        io.out << "scale: " << e.status;
        if (!e.failed) io.out << " (" << FormatGeneral(s.ShapeYScale, 15) << " units/degree)";
        io.out << "\n";
        if (e.failed) return 1;
    }
    if (compute) {
        // --direct computes x and y from longitude and latitude; otherwise longitude and latitude
        // are computed from x and y.
        const TGeoCommandResult r =
            direct ? ComputeXYFromLongLat(window.Document(), s) : ComputeLongLatFromXY(window.Document(), s);
        io.out << (direct ? "xy: " : "long/lat: ") << r.status << "\n";
        if (r.failed) return 1;
    }
    window.File.AllowClose = false;
    return WriteNetwork(window, "longlat", files[1], io);
}

// Unlike longlat, every elevation setting is overwritten. Missing options take the defaults of a
// fresh TWindowSettings, with method 0, not the values stored with the network.
int ElevationsCommand(const std::vector<std::string>& args, CliIo& io) {
    const char* usage =
        "usage: zorurad-cli elevations FILE OUT [--method 0-3|none|constant|shape|triangulation]\n"
        "       [--constant VALUE] [--only-zeros] [--use-shape] [--compute-shape]\n"
        "       [--lock-out | --no-lock-out] [--unlock]\n";
    std::vector<std::string> files;
    TWindowSettings defaults;
    std::int32_t method = 0;
    double constant = defaults.ElevationConstant;
    bool onlyZeros = false, useShape = false, computeShape = false, unlock = false;
    bool lockOut = defaults.ElevationLockOutNodes;
    const TOptionTable options{
        {{"--only-zeros", [&] { onlyZeros = true; }},
         {"--use-shape", [&] { useShape = true; }},
         {"--compute-shape", [&] { computeShape = true; }},
         {"--lock-out", [&] { lockOut = true; }},
         {"--no-lock-out", [&] { lockOut = false; }},
         {"--unlock", [&] { unlock = true; }}},
        {{"--method",
          [&](const std::string& v) {
              const auto m = ParseMethod(v, {"none", "constant", "shape", "triangulation"});
              // method changes only when the value is accepted.
              if (m) method = *m;
              return m ? "" : "unknown method '" + v + "'";
          }},
         {"--constant", [&](const std::string& v) {
              const auto c = ParseReal(v);
              if (c) constant = *c;
              return std::string(c ? "" : "Error in Constant");
          }}}};
    if (const int code = ParseOptions(args, options, "elevations", usage, files, io)) return code;
    if (files.size() != 2) {
        io.err << usage;
        return 2;
    }
    TSketchPadWindow window;
    if (!ReadNetwork(window, "elevations", files[0], io)) return 1;
    TWindowSettings& s = window.Settings;
    s.ElevationMethod = method;
    s.ElevationConstant = constant;
    s.ElevationZeros = onlyZeros;
    s.ElevationUseShape = useShape;
    s.ElevationCalculateShape = computeShape;
    s.ElevationLockOutNodes = lockOut;

    THashTable& hash = window.Document().Hash;
    // Unlocking happens before the calculation, so the calculation sees the unlocked nodes.
    if (unlock) UnlockElevations(hash);
    StreamMessageHost host(io.err);
    // Any message box raised by the calculation is printed to the error stream through the host,
    // not answered by a person.
    const TGeoCommandResult r = CalculateElevations(window.Document(), s, &host);
    io.out << "elevations: " << r.status << "\n";
    // A failed calculation still prints its status, then returns 1 without writing.
    if (r.failed) return 1;
    window.File.AllowClose = false;
    return WriteNetwork(window, "elevations", files[1], io);
}

} // namespace zr::cli
