// zorurad-cli edit IN OUT --script FILE: replays an edit script through the same click
// and key dispatch the editor uses, then saves the network.
#include "Cli.h"
#include "CliSupport.h"

#include "base/Numbers.h"
#include "edit/EditController.h"
#include "edit/EditState.h"
#include "edit/UndoRedo.h"
#include "model/CheckNetwork.h"
#include "sketch/SketchPadWindow.h"
#include "sketch/SketchViewport.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

namespace zr::cli {

namespace {

// Printed with exit code 2 unless the arguments come to exactly two file names plus a non-empty
// value after --script.
constexpr const char* kUsage = "usage: zorurad-cli edit IN OUT --script FILE\n";

// Dialogs are answered with OK and their values unchanged: nothing to do.
class ScriptHost : public TEditHost {};

// The script's pointer, for Enter and the keys that move it.
struct ScriptState {
    // Starts at 0,0. Each click or rclick sets it, an arrow key moves it only when the snap result
    // asks for that, and Enter clicks at it.
    std::int32_t x = 0, y = 0;
};

// Accepts only whole numbers from -2000000000 to 2000000000, so the value always fits in 32 bits;
// "2000000001" or text ParseInteger refuses gives nullopt.
std::optional<std::int32_t> Int(const std::string& word) {
    const auto v = ParseInteger(word);
    if (!v || *v < -2000000000 || *v > 2000000000) return std::nullopt;
    return static_cast<std::int32_t>(*v);
}

// Runs one line; an empty result means it ran, otherwise what went wrong.
std::string RunLine(TSketchPadWindow& w, ScriptHost& host, ScriptState& pointer, std::int32_t& snap,
                    const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    // An index past the end gives nullopt, so a missing word reads as a bad number rather than an
    // out-of-range access.
    auto number = [&](std::size_t i) { return i < words.size() ? Int(words[i]) : std::nullopt; };
    // Each verb is matched together with its word count; a known verb with the wrong count falls
    // through to "cannot read the line".
    if (verb == "mode" && words.size() == 2) {
        const auto m = number(1);
        // An out-of-range mode number and a valid mode that SetMode refuses get different
        // complaints.
        if (!m || !ValidMode(*m)) return "mode takes 0 to 27";
        if (!SetMode(w, *m)) return "the mode cannot be chosen now";
        return {};
    }
    if ((verb == "click" || verb == "rclick") && words.size() == 3) {
        const auto x = number(1), y = number(2);
        if (!x || !y) return verb + " takes two whole numbers";
        // The pointer is set before dispatch, so a later "key Enter" repeats the press at this
        // spot.
        pointer = {*x, *y};
        // A left click first offers the point to BeginDrag; if that takes it, EndDrag at the same
        // point finishes it and no mouse-down is sent. A right click always goes to FormMouseDown
        // with the right-button flag set.
        if (verb == "click" && BeginDrag(w, *x, *y)) {
            EndDrag(w, host, *x, *y);
            return {};
        }
        FormMouseDown(w, host, verb == "rclick", *x, *y);
        return {};
    }
    if (verb == "snap" && words.size() == 2) {
        const auto n = number(1);
        if (!n || *n < 1 || *n > 1000) return "snap takes 1 to 1000";
        snap = *n;
        return {};
    }
    if ((verb == "undo" || verb == "redo") && words.size() == 1) {
        // Undo or redo with nothing to do is an error and so stops the script.
        const bool ran = verb == "undo" ? UndoEdit(w) : RedoEdit(w);
        if (!ran) return "nothing to " + verb;
        return {};
    }
    if (verb == "check" && words.size() == 1) {
        // All problems are joined under one "check failed:" heading, one per line, so a failing
        // check ends the run with exit 1 and OUT unwritten.
        const std::vector<std::string> problems = CheckNetwork(w.Document());
        if (problems.empty()) return {};
        std::string all = "check failed:";
        for (const std::string& p : problems)
            all += "\n  " + p;
        return all;
    }
    if (verb == "key" && words.size() == 2) {
        const std::string& k = words[1];
        if (k == "Insert") {
            InsertKey(w, host);
            return {};
        }
        if (k == "Delete") {
            DeleteSelection(w, host);
            return {};
        }
        if (k == "Enter") {
            // Enter is a left mouse-down at the pointer, without the drag attempt that "click"
            // makes first.
            FormMouseDown(w, host, false, pointer.x, pointer.y);
            return {};
        }
        static const std::pair<const char*, int> arrows[] = {
            {"Right", snapRight}, {"Left", snapLeft}, {"Up", snapUp}, {"Down", snapDown}};
        for (const auto& [name, direction] : arrows)
            if (k == name) {
                // The step is the current snap. When the result drags the selection, the selection
                // is nudged and the pointer stays; when it is MovePointer, only the pointer moves;
                // other kinds change nothing here.
                const TSnapResult r = SnapCursor(w, TClientScroll{}, direction, snap);
                if (r.dragSelection)
                    NudgeSelection(w, host, r.dx, r.dy);
                else if (r.kind == TSnapResult::MovePointer)
                    pointer = {pointer.x + r.dx, pointer.y + r.dy};
                return {};
            }
        // Digit keys set the snap directly: "key 7" gives 7. The "a" and "A" keys below give 10.
        if (k.size() == 1 && k[0] >= '1' && k[0] <= '9') {
            snap = k[0] - '0';
            return {};
        }
        if (k == "a" || k == "A") {
            snap = 10;
            return {};
        }
        return "unknown key " + k;
    }
    return "cannot read the line";
}

} // namespace

int EditCommand(const std::vector<std::string>& args, CliIo& io) {
    std::vector<std::string> files;
    std::string script;
    // "--script" takes the next word, and a later one replaces an earlier one. A trailing
    // "--script" with nothing after it becomes a file name, so the count check fails.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--script" && i + 1 < args.size())
            script = args[++i];
        else
            files.push_back(args[i]);
    }
    if (files.size() != 2 || script.empty()) {
        io.err << kUsage;
        return 2;
    }
    // The script is opened before the network is read, so a missing script fails without touching
    // IN.
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        io.err << "zorurad-cli edit: cannot read the script " << script << "\n";
        return 1;
    }
    TSketchPadWindow window;
    if (!ReadNetwork(window, "edit", files[0], io)) return 1;
    ScriptHost host;
    ScriptState pointer;
    std::int32_t snap = 1;
    std::string line;
    // Every line is counted, blank and comment lines too, so error positions match the script
    // file.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Everything from '#' on is dropped; a line left blank yields no words and is skipped.
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty()) continue;
        // The first failing line ends the run with exit 1, and OUT is not written.
        const std::string problem = RunLine(window, host, pointer, snap, w);
        if (!problem.empty()) {
            io.err << "zorurad-cli edit: " << script << ":" << number << ": " << problem << "\n";
            return 1;
        }
    }
    return WriteNetwork(window, "edit", files[1], io);
}

} // namespace zr::cli
