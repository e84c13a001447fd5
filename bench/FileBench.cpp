// Reading and writing network files, against the least work the same bytes need:
//  - read: ReadNetworkText, against a bare pass that splits the same text into lines
//    and converts every number with std::from_chars (the parse floor);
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

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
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

// The parse floor: every line split at blanks, every token that starts like a number
// converted.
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
        state.ResumeTiming();
    }
}

void BM_ReadNetwork(benchmark::State& state) {
    const std::string& text = NetworkFileText(state.range(0));
    ReadText(state, text);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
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
