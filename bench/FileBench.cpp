// Reading and writing network files, against the least work the same bytes need:
//  - open: a file on disk opened into a new window as the editor opens it (read,
//    parse, strings fixed), with the memory of the last network handed back to the
//    system first, so that every open starts from a cold heap; and the parse of the
//    same text already in memory (ReadNetworkText). Both against a bare pass that
//    splits the same text at blanks and line ends and converts every number with
//    std::from_chars, integers as integers (the parse floor);
//  - close: a window of the network closed, the time the person waits, and the same
//    with the release of the network's memory waited for;
//  - save: Save As version 6 (the file written, and what it dropped decided) against
//    a plain save in the current version;
//  - write: NetworkText, against writing the same numbers in their shortest form with
//    std::to_chars, eight to a line (the formatted-write floor);
//  - one zone of 100k vertices: ReadNetworkText of a network whose one polygon runs
//    through every node, against reading the same nodes without the polygon (reading
//    a polygon is linear in its vertices: the ratio stays near 1 as it grows);
//  - memory: heap bytes in use after reading, per node and per link beyond the attribute
//    values (the nodes from the same network saved without its links, the links from the
//    difference), beside the file size.
// Networks come from the generator, 10k, 100k and 1M links.

#include "app/NetworkGenerator.h"
#include "files/NetworkFile.h"
#include "model/PolygonList.h"
#include "sketch/SketchPadWindow.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zr;

// The generated network of `links` links as a file, and the same network with every
// link deleted (its nodes, zones and polygons only), which splits the memory between
// nodes and links.
struct Texts {
    std::string full;
    std::string nodesOnly;
};

const Texts& NetworkTexts(std::int64_t links) {
    static std::map<std::int64_t, Texts> texts;
    auto it = texts.find(links);
    if (it != texts.end()) return it->second;
    TSketchPadWindow window;
    GenerateNetwork(window, {links, 7});
    Texts t;
    t.full = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
    window.Document().Hash.ForEachNode([](THashEntry&, TNode& n) {
        for (TLink* l : n.LinkList)
            if (l->LinkData) l->LinkData->IsDrawnL = false;
    });
    t.nodesOnly = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
    return texts.emplace(links, std::move(t)).first->second;
}

const std::string& NetworkFileText(std::int64_t links) {
    return NetworkTexts(links).full;
}

TReadOptions Options() {
    TReadOptions o;
    o.today = {2026, 1, 1};
    o.load = [](bool, int, const std::string&) { return true; };
    return o;
}

// The generated network of `links` links as a file on disk (removed at exit).
const std::string& NetworkFilePath(std::int64_t links) {
    struct Files {
        std::map<std::int64_t, std::string> paths;
        ~Files() {
            for (const auto& [n, path] : paths)
                std::remove(path.c_str());
        }
    };
    static Files files;
    auto it = files.paths.find(links);
    if (it != files.paths.end()) return it->second;
    const std::string path =
        (std::filesystem::temp_directory_path() /
         ("zr-bench-" + std::to_string(links) + "-" + std::to_string(::getpid()) + ".dta"))
            .string();
    std::ofstream(path, std::ios::binary) << NetworkFileText(links);
    return files.paths.emplace(links, path).first->second;
}

// Lets the heap forget earlier networks: what they used goes back to the system, so
// that the next network's memory is touched for the first time, as in a new process.
void ColdHeap() {
    WaitForReleasedDocuments();
    malloc_trim(0);
}

// The parse floor: every line split at blanks, every token converted, integers as
// integers and reals as reals.
std::size_t ParseFloor(const std::string& text, std::vector<double>* numbers) {
    std::size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\r' || *p == '\n'))
            ++p;
        const char* start = p;
        while (p < end && *p != ' ' && *p != '\r' && *p != '\n')
            ++p;
        if (start == p) continue;
        std::int64_t i = 0;
        const auto r = std::from_chars(start, p, i);
        if (r.ec == std::errc() && r.ptr == p) {
            ++count;
            if (numbers) numbers->push_back(static_cast<double>(i));
            continue;
        }
        double v = 0;
        if (std::from_chars(start, p, v).ec == std::errc()) {
            ++count;
            if (numbers) numbers->push_back(v);
        }
    }
    return count;
}

// Reads `text` once per iteration; closing the network is not part of reading it.
void ReadText(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto window = std::make_unique<TSketchPadWindow>();
        const TReadResult r = ReadNetworkText(text, window->Document(), *window, window->Settings, Options());
        if (r.status != fsOk) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(window->Counts().NumberOfNodes);
        state.PauseTiming();
        window.reset();
        WaitForReleasedDocuments();
        state.ResumeTiming();
    }
}

void BM_ReadNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    ReadText(state, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// Opens the file on disk into a new window, as the editor does; the window closing
// and the heap going cold are not timed.
void BM_OpenNetworkFile(benchmark::State& state) {
    const std::string& path = NetworkFilePath(state.range(0));
    const std::size_t bytes = NetworkFileText(state.range(0)).size();
    for (auto _ : state) {
        state.PauseTiming();
        ColdHeap();
        state.ResumeTiming();
        auto window = std::make_unique<TSketchPadWindow>();
        const TReadResult r = window->OpenFile(path, Options());
        if (r.status != fsOk) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(window->Counts().NumberOfNodes);
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// Closing a window of the network: what the person waits for (argument 0), and the
// same until the network's memory is released (1).
void BM_CloseNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    const bool released = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<TSketchPadWindow>();
        ReadNetworkText(text, window->Document(), *window, window->Settings, Options());
        WaitForReleasedDocuments();
        state.ResumeTiming();
        window.reset();
        if (released) WaitForReleasedDocuments();
    }
}

// Save As in version v, against a plain save in the current version (9). With a third
// argument of 1 the network is first saved in v and read back, so that v holds all of
// it and every element is looked at before the save is found to lose nothing.
void BM_SaveAs(benchmark::State& state) {
    const int v = static_cast<int>(state.range(1));
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zr-bench-save-" + std::to_string(::getpid()) + ".dat"))
            .string();
    TSketchPadWindow window;
    {
        std::string text = NetworkFileText(state.range(0));
        if (state.range(2) != 0) {
            TSketchPadWindow full;
            ReadNetworkText(text, full.Document(), full, full.Settings, Options());
            text = NetworkText(full.Document(), full, full.Settings, nullptr, v);
        }
        ReadNetworkText(text, window.Document(), window, window.Settings, Options());
    }
    WaitForReleasedDocuments();
    bool dropped = false;
    for (auto _ : state) {
        const TWriteResult w = window.SaveFile(path, v);
        if (w.status != fsOk) state.SkipWithError("save failed");
        dropped = w.dataDropped;
    }
    state.counters["dropped"] = dropped ? 1 : 0;
    std::remove(path.c_str());
}

void BM_Baseline_ParseFloor(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParseFloor(text, nullptr));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_WriteNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    TSketchPadWindow window;
    ReadNetworkText(text, window.Document(), window, window.Settings, Options());
    for (auto _ : state) {
        std::string out = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

void BM_Baseline_FormattedWrite(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    std::vector<double> numbers;
    ParseFloor(text, &numbers);
    for (auto _ : state) {
        std::string out;
        out.reserve(text.size());
        char buf[32];
        std::size_t i = 0;
        for (double v : numbers) {
            const auto r = std::to_chars(buf, buf + sizeof buf, v);
            out.append(buf, r.ptr);
            out += ++i % 8 == 0 ? "\r\n" : " ";
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

// Heap bytes in use (resident memory would count what earlier runs freed).
std::size_t HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Heap bytes a read of `text` leaves in use, and what of it is attribute values: 8
// bytes a value cell plus the characters of the string values.
struct Footprint {
    double heap = 0;
    double nodeValues = 0;
    double linkValues = 0;
    std::int64_t nodes = 0;
    std::int64_t links = 0;
};

Footprint Measure(const std::string& text) {
    Footprint f;
    WaitForReleasedDocuments();
    const std::size_t before = HeapBytes();
    auto window = std::make_unique<TSketchPadWindow>();
    ReadNetworkText(text, window->Document(), *window, window->Settings, Options());
    f.heap = static_cast<double>(HeapBytes() - before);
    auto strings = [](const TAttStrings& s) {
        std::size_t n = 0;
        for (std::int32_t i = 0; i < s.Count(); ++i)
            n += s[i].size();
        return static_cast<double>(n);
    };
    window->Document().Hash.ForEachNode([&](const THashEntry&, const TNode& n) {
        ++f.nodes;
        f.nodeValues += n.NValue.Count() * 8 + strings(n.AttString);
        for (const TLink* l : n.LinkList)
            if (l->IsAEnd && l->LinkData && l->LinkData->IsDrawnL) {
                ++f.links;
                f.linkValues += l->LinkData->LValue.Count() * 8 + strings(l->LinkData->AttString);
            }
    });
    return f;
}

// The network read whole, and read without its links: the difference is what the
// links cost.
void BM_MemoryAfterRead(benchmark::State& state) {
    const Texts& texts = NetworkTexts(state.range(0));
    for (auto _ : state) {
        const Footprint all = Measure(texts.full);
        const Footprint nodes = Measure(texts.nodesOnly);
        const double linkHeap = all.heap - nodes.heap;
        state.counters["nodes"] = static_cast<double>(all.nodes);
        state.counters["links"] = static_cast<double>(all.links);
        state.counters["file_bytes"] = static_cast<double>(texts.full.size());
        state.counters["heap_bytes"] = all.heap;
        state.counters["heap_per_file_byte"] = all.heap / static_cast<double>(texts.full.size());
        state.counters["value_bytes"] = all.nodeValues + all.linkValues;
        state.counters["node_bytes"] = (nodes.heap - nodes.nodeValues) / static_cast<double>(nodes.nodes);
        state.counters["link_bytes"] = (linkHeap - all.linkValues) / static_cast<double>(all.links);
        state.counters["file_bytes_per_link"] =
            static_cast<double>(texts.full.size()) / static_cast<double>(all.links);
    }
}

// `vertices` nodes on a ring, and the same with one zone through all of them.
const Texts& PolygonTexts(std::int64_t vertices) {
    static std::map<std::int64_t, Texts> texts;
    auto it = texts.find(vertices);
    if (it != texts.end()) return it->second;
    TSketchPadWindow window;
    THashTable& hash = window.Document().Hash;
    TNode* owner = hash.InsertNode(0, 0, 0, false);
    std::vector<TNode*> ring;
    for (std::int64_t i = 0; i < vertices; ++i) {
        const double a = 6.283185307179586 * static_cast<double>(i) / static_cast<double>(vertices);
        ring.push_back(hash.InsertNode(static_cast<std::int32_t>(400000 * std::cos(a)),
                                       static_cast<std::int32_t>(400000 * std::sin(a)), 0, false));
    }
    Texts t;
    t.nodesOnly = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
    for (TNode* n : ring)
        if (n) AddPolygonPoint(*owner, *n);
    owner->UpdateRectangle(hash);
    t.full = NetworkText(window.Document(), window, window.Settings, nullptr, 9);
    return texts.emplace(vertices, std::move(t)).first->second;
}

void BM_ReadLongPolygon(benchmark::State& state) {
    ReadText(state, PolygonTexts(state.range(0)).full);
}

void BM_Baseline_ReadPolygonNodes(benchmark::State& state) {
    ReadText(state, PolygonTexts(state.range(0)).nodesOnly);
}

} // namespace

BENCHMARK(BM_OpenNetworkFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_CloseNetwork)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SaveAs)
    ->Args({1000000, 9, 0})
    ->Args({1000000, 6, 0})
    ->Args({1000000, 8, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_ReadNetwork)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Baseline_ParseFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_WriteNetwork)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Baseline_FormattedWrite)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK(BM_MemoryAfterRead)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReadLongPolygon)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_ReadPolygonNodes)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
